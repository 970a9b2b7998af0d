#include "privileged/Operations.h"

#include "platform/LogindIdleDropIn.h"
#include "privileged/Record.h"
#include "privileged/System.h"
#include "privileged/UpdateTimers.h"
#include "privileged/WakeAlarm.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace privileged {

namespace {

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

bool LogindIdle(const Request& request, const Machine& machine, std::string& error)
{
    if (!MakeFolders(machine.logindDropIn, machine, error) ||
        !ReplaceFile(machine.logindDropIn, platform::LogindIdleDropIn(request.number), 0644, error))
        return false;
    return ReloadLogind(machine, error);
}

bool SetClock(const Request& request, std::string& error)
{
    timespec time{};
    time.tv_sec = static_cast<time_t>(request.number);
    if (clock_settime(CLOCK_REALTIME, &time) != 0) {
        error = Reason("cannot set", "the clock");
        return false;
    }
    return true;
}

}  // namespace

Machine::Machine() : logindDropIn(platform::kLogindIdleDropIn), write(&WriteFile) {}

bool ReloadLogind(const Machine& machine, std::string& error)
{
    // logind reads its configuration again on SIGHUP.
    return RunProgram({machine.systemctl, "kill", "--kill-whom=main", "--signal=SIGHUP", "systemd-logind.service"},
                      error);
}

bool MakeFolders(const std::string& path, const Machine& machine, std::string& error)
{
    const Record made(machine.stateFolder, kMadeFolders);
    const std::string folder = FolderOf(path);
    size_t slash = 0;
    do {
        slash = folder.find('/', slash + 1);
        const std::string step = folder.substr(0, slash);
        if (mkdir(step.c_str(), 0755) == 0) {
            if (!made.Add(step, "made", error)) {
                // Not noted, it would never go again: it goes now.
                rmdir(step.c_str());
                return false;
            }
        } else if (errno != EEXIST) {
            error = Reason("cannot create", step);
            return false;
        } else {
            std::string noted;
            if (!made.Value(step, noted, error))
                return false;
            if (noted.empty())
                continue;  // not one of ours: its mode is its owner's
        }
        // Whatever umask an earlier setup ran with: pkexec, as the owner,
        // must be able to reach the copy through every folder made for it.
        struct stat info {};
        if (lstat(step.c_str(), &info) != 0) {
            error = Reason("cannot check", step);
            return false;
        }
        if (!S_ISDIR(info.st_mode)) {
            error = step + " is not a folder";
            return false;
        }
        if ((info.st_mode & 07777) != 0755 && chmod(step.c_str(), 0755) != 0) {
            error = Reason("cannot give mode 0755 to", step);
            return false;
        }
    } while (slash != std::string::npos);
    return true;
}

bool Perform(const Request& request, const Machine& machine, std::string& error)
{
    switch (request.operation) {
    case Operation::kDropCaches:
        // Only clean pages can be dropped: what waits to be written goes first.
        sync();
        return machine.write(machine.dropCaches, "3\n", error);
    case Operation::kSetWakeAlarm:
        return SetWakeAlarm(request.number, machine, error);
    case Operation::kClearWakeAlarm:
        return ClearWakeAlarm(machine, error);
    case Operation::kDiskStandby:
        return DiskStandby(request, error);
    case Operation::kLogindIdle:
        return LogindIdle(request, machine, error);
    case Operation::kPauseTimers:
        return PauseTimers(machine, error);
    case Operation::kResumeTimers:
        return ResumeTimers(machine, error);
    case Operation::kSetClock:
        return SetClock(request, error);
    case Operation::kSetup:
    case Operation::kRemove:
        break;
    }
    error = "not an operation";
    return false;
}

}  // namespace privileged
