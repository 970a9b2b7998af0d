/*
 * Replaces a file by writing a temporary sibling made with mkostemp, then fsyncing, closing and
 * renaming it over the target and syncing the folder. Any failing step abandons the work: the
 * descriptor is closed and the temporary file unlinked. The destructor does the same when Commit
 * never succeeded. One process-wide hook can veto the rename in tests.
 */
#include "core/AtomicFile.h"


#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

AtomicFile::BeforeRenameHook& Hook()
{
    static AtomicFile::BeforeRenameHook hook;
    return hook;
}

// A rename is durable only once the folder entry itself is on disk.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

AtomicFile::AtomicFile(const wxString& path) : path_(path)
{
    std::string pattern(path.fn_str());
    pattern += ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp fills in the six X's. On failure fd_ stays negative and tempPath_ empty, so Write
    // and Commit fail and Abandon has nothing to remove.
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0)
        return;
    tempPath_ = name.data();
    // mkostemp creates the file for its owner only; the replacement gets ordinary read
    // permissions.
    fchmod(fd_, 0644);
}

AtomicFile::~AtomicFile()
{
    Abandon();
}

void AtomicFile::Abandon()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool AtomicFile::Write(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (fd_ >= 0 && size > 0) {
        const ssize_t written = write(fd_, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (written <= 0) {
            Abandon();
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return fd_ >= 0;
}

bool AtomicFile::Commit()
{
    if (fd_ < 0)
        return false;
    const bool flushed = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    // Reset before any Abandon so the descriptor is not closed a second time.
    fd_ = -1;
    if (!flushed || !closed || (Hook() && !Hook()(path_))) {
        Abandon();
        return false;
    }
    const std::string target(path_.fn_str());
    if (rename(tempPath_.c_str(), target.c_str()) != 0) {
        Abandon();
        return false;
    }
    // After the rename the temporary name no longer exists, so it is forgotten rather than
    // unlinked by the destructor.
    tempPath_.clear();
    SyncFolder(FolderOf(target));
    return true;
}

bool AtomicFile::WriteAll(const wxString& path, const void* data, size_t size)
{
    AtomicFile file(path);
    return file.Write(data, size) && file.Commit();
}

void AtomicFile::SetBeforeRenameHookForTesting(BeforeRenameHook hook)
{
    Hook() = std::move(hook);
}
