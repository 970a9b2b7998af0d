#include "privileged/Operations.h"

#include "platform/LogindIdleDropIn.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace privileged {

namespace {

const char* const kDropCaches = "/proc/sys/vm/drop_caches";
const char* const kWakeAlarm = "/sys/class/rtc/rtc0/wakealarm";
const char* const kLogindDropInFolder = "/etc/systemd/logind.conf.d";

std::string Reason(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// The first of the usual places of a system program that exists.
std::string SystemProgram(const char* name)
{
    for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        const std::string path = std::string(folder) + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::string();
}

bool DiskStandby(const Request& request, std::string& error)
{
    struct stat info {};
    const std::string sys = "/sys/block/" + request.disk;
    if (stat(sys.c_str(), &info) != 0) {
        error = "there is no disk " + request.disk;
        return false;
    }
    const std::string hdparm = SystemProgram("hdparm");
    if (hdparm.empty()) {
        error = "hdparm is not installed";
        return false;
    }
    return RunProgram({hdparm, "-S", std::to_string(request.number), "/dev/" + request.disk}, error);
}

bool LogindIdle(const Request& request, std::string& error)
{
    const std::string content = platform::LogindIdleDropIn(request.number);
    const std::string dropIn = platform::kLogindIdleDropIn;
    if (mkdir(kLogindDropInFolder, 0755) != 0 && errno != EEXIST) {
        error = Reason("cannot create", kLogindDropInFolder);
        return false;
    }
    const std::string written = dropIn + ".new";
    if (!WriteFile(written, content, error))
        return false;
    if (rename(written.c_str(), dropIn.c_str()) != 0) {
        error = Reason("cannot replace", dropIn);
        unlink(written.c_str());
        return false;
    }
    // logind reads its configuration again on SIGHUP.
    const std::string systemctl = SystemProgram("systemctl");
    if (systemctl.empty()) {
        error = "systemctl is not installed";
        return false;
    }
    return RunProgram({systemctl, "kill", "--kill-whom=main", "--signal=SIGHUP", "systemd-logind.service"}, error);
}

}  // namespace

bool WriteFile(const std::string& path, const std::string& text, std::string& error)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (file < 0) {
        error = Reason("cannot open", path);
        return false;
    }
    const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (!written)
        error = Reason("cannot write", path);
    if (close(file) != 0 && written) {
        error = Reason("cannot write", path);
        return false;
    }
    return written;
}

bool RunProgram(const std::vector<std::string>& argv, std::string& error)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char* environment[] = {path, nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environment);
    if (failed != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(failed);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = Reason("cannot wait for", argv[0]);
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    error = argv[0] + (WIFEXITED(status) ? " ended with " + std::to_string(WEXITSTATUS(status))
                                         : std::string(" was ended by a signal"));
    return false;
}

bool Perform(const Request& request, std::string& error)
{
    switch (request.operation) {
    case Operation::kDropCaches:
        // Only clean pages can be dropped: what waits to be written goes first.
        sync();
        return WriteFile(kDropCaches, "3\n", error);
    case Operation::kSetWakeAlarm:
        // An alarm still set must be cleared before a new one is accepted.
        return WriteFile(kWakeAlarm, "0", error) && WriteFile(kWakeAlarm, "+" + std::to_string(request.number), error);
    case Operation::kClearWakeAlarm:
        return WriteFile(kWakeAlarm, "0", error);
    case Operation::kDiskStandby:
        return DiskStandby(request, error);
    case Operation::kLogindIdle:
        return LogindIdle(request, error);
    case Operation::kSetup:
        break;
    }
    error = "not an operation";
    return false;
}

}  // namespace privileged
