#include "privileged/Operations.h"

#include "platform/LogindIdleDropIn.h"
#include "privileged/Record.h"
#include "privileged/StateFolderLock.h"
#include "privileged/System.h"
#include "privileged/UpdateTimers.h"
#include "privileged/WakeAlarm.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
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

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Gives mode 0755 to `folder`, one the helper made, through the folder
// itself: whatever is put in its place, a link above all, is refused and
// never followed.
bool OpenToOthers(const std::string& folder, std::string& error)
{
    const int opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0) {
        error = errno == ELOOP     ? folder + " is a link, not the folder the helper made"
                : errno == ENOTDIR ? folder + " is not a folder"
                                   : Reason("cannot check", folder);
        return false;
    }
    struct stat info {};
    const bool open = fstat(opened, &info) == 0 && ((info.st_mode & 07777) == 0755 || fchmod(opened, 0755) == 0);
    if (!open)
        error = Reason("cannot give mode 0755 to", folder);
    close(opened);
    return open;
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
        bool ours = mkdir(step.c_str(), 0755) == 0;
        const int failure = errno;
        if (ours) {
            if (!made.Add(step, "made", error)) {
                // Not noted, it would never go again: it goes now.
                rmdir(step.c_str());
                return false;
            }
        } else if (failure != EEXIST && !Exists(step)) {
            // A folder already there may still say otherwise: a read-only
            // file system answers before it looks.
            errno = failure;
            error = Reason("cannot create", step);
            return false;
        } else {
            std::string noted;
            if (!made.Value(step, noted, error))
                return false;
            ours = !noted.empty();
        }
        // Whatever umask an earlier setup ran with: pkexec, as the owner,
        // must be able to reach the copy through every folder made for it.
        // Not one of ours: its mode is its owner's.
        if (ours && !OpenToOthers(step, error))
            return false;
    } while (slash != std::string::npos);
    return true;
}

namespace {

// The requests that change what the helper notes, under its lock.
bool PerformNoted(const Request& request, const Machine& machine, std::string& error)
{
    StateFolderLock lock(machine.stateFolder);
    if (!lock.Take(error))
        return false;
    switch (request.operation) {
    case Operation::kSetWakeAlarm:
        return SetWakeAlarm(request.number, machine, error);
    case Operation::kClearWakeAlarm:
        return ClearWakeAlarm(machine, error);
    case Operation::kLogindIdle:
        return LogindIdle(request, machine, error);
    case Operation::kPauseTimers:
        return PauseTimers(machine, error);
    case Operation::kResumeTimers:
        return ResumeTimers(machine, error);
    default:
        break;
    }
    error = "not an operation";
    return false;
}

}  // namespace

bool Perform(const Request& request, const Machine& machine, std::string& error)
{
    switch (request.operation) {
    case Operation::kDropCaches:
        // Only clean pages can be dropped: what waits to be written goes first.
        sync();
        return machine.write(machine.dropCaches, "3\n", error);
    case Operation::kDiskStandby:
        return DiskStandby(request, error);
    case Operation::kSetClock:
        return SetClock(request, error);
    case Operation::kSetup:
    case Operation::kRemove:
        error = "not an operation";
        return false;
    default:
        return PerformNoted(request, machine, error);
    }
}

}  // namespace privileged
