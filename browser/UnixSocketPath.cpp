/*
 * Builds the socket path. When the plain path does not fit, it falls back to a path through a
 * descriptor of the folder, which stays open until the destructor closes it.
 */
#include "browser/UnixSocketPath.h"

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// With its terminating NUL.
constexpr size_t kMaxPath = sizeof(sockaddr_un::sun_path);

}  // namespace

UnixSocketPath::UnixSocketPath(const wxString& folder, const wxString& name) : full_(folder + "/" + name)
{
    path_ = full_.utf8_string();
    // The size must leave a byte for the NUL: with a 108-byte sun_path, 107 bytes fit and 108 do
    // not.
    if (path_.size() < kMaxPath)
        return;
    folder_ = ::open(folder.fn_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        error_ = wxString::Format("the folder cannot be opened: %s", std::strerror(errno));
        return;
    }
    path_ = "/proc/self/fd/" + std::to_string(folder_) + "/" + name.utf8_string();
    if (path_.size() >= kMaxPath)
        error_ = "its name is too long for a Unix socket";
}

UnixSocketPath::~UnixSocketPath()
{
    if (folder_ >= 0)
        ::close(folder_);
}
