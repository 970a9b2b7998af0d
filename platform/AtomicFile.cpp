#include "platform/AtomicFile.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The rename is durable only once the folder's entry is on disk too.
void SyncFolder(const wxString& folder)
{
    const int fd = ::open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool WriteAllBytes(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFileAtomically(const wxString& path, const std::string& bytes, int mode, wxString* error)
{
    const wxFileName target(path);
    const wxString folder = target.GetPath().empty() ? wxString(".") : target.GetPath();
    std::string temp = std::string(wxFileName(folder, "." + target.GetFullName() + ".XXXXXX").GetFullPath().fn_str());

    const char* failedStep = nullptr;
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0) {
        failedStep = "create a temporary file";
    } else {
        if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
            failedStep = "set the permissions";
        else if (!WriteAllBytes(fd, bytes.data(), bytes.size()))
            failedStep = "write";
        else if (::fsync(fd) != 0)
            failedStep = "flush to disk";
        const int savedErrno = errno;
        if (::close(fd) != 0 && !failedStep)
            failedStep = "close";
        else
            errno = savedErrno;
        if (!failedStep && ::rename(temp.c_str(), path.fn_str()) != 0)
            failedStep = "rename over the old file";
        if (failedStep) {
            const int stepErrno = errno;
            ::unlink(temp.c_str());
            errno = stepErrno;
        }
    }
    if (failedStep) {
        if (error)
            *error = wxString::Format("cannot %s for '%s': %s", failedStep, path, strerror(errno));
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace platform
