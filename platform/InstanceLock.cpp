/*
 * Takes a per-user single-instance lock. A private folder is found or made, and a lock file in it
 * is opened without following links and checked to be this user's regular file. A non-blocking
 * flock then decides whether this process is the one instance. The winner writes its id into the
 * file for later starts to report, and a loser reads that id before closing its descriptor. Each
 * call to Take clears the earlier lock and results, and the lock lasts until Release or the
 * destructor closes the descriptor.
 */
#include "platform/InstanceLock.h"

#include "platform/Environment.h"
#include "platform/Platform.h"

#include <wx/log.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// lstat does not follow a link, so a link to a folder fails S_ISDIR; mode 0700 passes, while 0750
// or 0711 fails the 077 test.
bool IsPrivateFolder(const wxString& folder)
{
    struct stat info {};
    return ::lstat(folder.fn_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// The process id written in the lock file, 0 when there is none.
long ReadHolder(int fd)
{
    char text[32] = {};
    // Reads at most 31 bytes so the last byte stays the terminator strtol needs; an empty file,
    // whose holder has not written yet, reads as 0.
    const ssize_t length = ::pread(fd, text, sizeof text - 1, 0);
    if (length <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

bool WriteHolder(int fd)
{
    // The file is truncated first so that no digits of an earlier, longer id stay after the new
    // one.
    const std::string text = std::to_string(static_cast<long>(::getpid())) + "\n";
    return ::ftruncate(fd, 0) == 0 &&
           ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

}  // namespace

wxString RuntimeFolder()
{
    wxString folder;
    if (GetEnv("XDG_RUNTIME_DIR", &folder) && !folder.empty() && IsPrivateFolder(folder))
        return folder;
    return PrivateFolderIn("/tmp");
}

wxString PrivateFolderIn(const wxString& parent)
{
    const wxString folder = wxString::Format("%s/tidewell-%lu", parent, static_cast<unsigned long>(::geteuid()));
    // EEXIST is accepted because the check below decides whether an entry that already exists is
    // usable.
    if (::mkdir(folder.fn_str(), 0700) != 0 && errno != EEXIST) {
        wxLogError("Cannot create the runtime folder %s: %s", folder, std::strerror(errno));
        return wxString();
    }
    if (!IsPrivateFolder(folder)) {
        wxLogError("The runtime folder %s is not this user's private folder", folder);
        return wxString();
    }
    return folder;
}

InstanceLock::~InstanceLock()
{
    Release();
}

wxString InstanceLock::DefaultFolder()
{
    const wxString simulated = SimulatedMachineFolder();
    return simulated.empty() ? RuntimeFolder() : simulated;
}

void InstanceLock::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

InstanceLock::Outcome InstanceLock::Take(const wxString& folder, const wxString& name)
{
    // Closing any descriptor from an earlier call drops that lock before the new attempt.
    Release();
    holder_ = 0;
    error_.clear();
    if (folder.empty()) {
        error_ = "no folder for the lock";
        return Outcome::Unusable;
    }
    const wxString path = folder + "/" + name;
    // Not inherited by the programs this one starts: a workload script that
    // outlives its runner must not keep the runner's lock.
    const int fd = ::open(path.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        error_ = wxString::Format("%s: %s", path, std::strerror(errno));
        return Outcome::Unusable;
    }
    struct stat info {};
    // Checked on the open descriptor, so the file examined is the very one that will be locked.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        error_ = wxString::Format("%s is not a file of this user", path);
        return Outcome::Unusable;
    }
    int locked;
    // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK instead of waiting; only
    // an interruption is retried.
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int why = errno;
        holder_ = why == EWOULDBLOCK ? ReadHolder(fd) : 0;
        ::close(fd);
        if (why == EWOULDBLOCK)
            return Outcome::Held;
        error_ = wxString::Format("%s: %s", path, std::strerror(why));
        return Outcome::Unusable;
    }
    fd_ = fd;
    // The id is only for the message of a later start; the lock is what counts.
    if (!WriteHolder(fd_))
        wxLogWarning("InstanceLock: cannot write the process id into %s: %s", path, std::strerror(errno));
    return Outcome::Taken;
}

bool InstanceLock::AnotherRuns(const wxString& folder, const wxString& name)
{
    switch (Take(folder, name)) {
    case Outcome::Taken:
        return false;
    case Outcome::Unusable:
        wxLogWarning("The single-instance check cannot be made: %s", error_);
        return false;
    case Outcome::Held:
        break;
    }
    return true;
}

}  // namespace platform
