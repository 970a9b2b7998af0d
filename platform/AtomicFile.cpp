/*
 * Replaces files by rename: AtomicFile creates a hidden temporary beside the target, Write appends
 * to it, and Commit syncs it, closes it, renames it over the target and syncs the folder. Fail
 * records the first error, closes the descriptor and deletes the temporary, so after any failure
 * fd_ is -1 and later calls return false. The destructor removes a temporary that was never
 * committed. AppendToLog works on the file in place instead, cutting it to a known length before
 * appending.
 */
#include "platform/AtomicFile.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

AtomicFile::BeforeRenameHook& Hook()
{
    // One hook is shared by every AtomicFile; it is empty by default, so Commit skips it.
    static AtomicFile::BeforeRenameHook hook;
    return hook;
}

wxString FolderOf(const wxString& path)
{
    const wxString folder = wxFileName(path).GetPath();
    // A bare file name has an empty path; "." makes the temporary file and the folder sync use the
    // current folder.
    return folder.empty() ? wxString(".") : folder;
}

// The rename is durable only once the folder's entry is on disk too.
void SyncFolder(const wxString& folder)
{
    const int fd = ::open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder is ignored, because by then the rename has already taken
    // effect.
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
        // A short write moves on past the bytes already written, and the loop writes the rest.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

AtomicFile::AtomicFile(const wxString& path, int mode) : path_(path)
{
    // Hidden, so that nobody listing the folder meanwhile takes it for a file of its own.
    std::string temp(wxFileName(FolderOf(path), "." + wxFileName(path).GetFullName() + ".XXXXXX")
                         .GetFullPath()
                         .fn_str());
    // mkostemp fills in the XXXXXX of the string in place. O_CLOEXEC keeps the descriptor out of
    // child processes.
    fd_ = ::mkostemp(&temp[0], O_CLOEXEC);
    if (fd_ < 0) {
        Fail("create a temporary file");
        return;
    }
    tempPath_ = temp;
    // mkostemp creates the file with mode 0600. fchmod sets `mode` exactly, without the umask
    // applied.
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0)
        Fail("set the permissions");
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
}

bool AtomicFile::Fail(const char* step)
{
    // close and unlink may overwrite errno, so it is saved here and restored for the caller.
    const int stepErrno = errno;
    if (error_.empty())
        error_ = wxString::Format("cannot %s for '%s': %s", step, path_, strerror(stepErrno));
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    errno = stepErrno;
    return false;
}

bool AtomicFile::Write(const void* data, size_t size)
{
    if (fd_ < 0)
        return false;
    return WriteAllBytes(fd_, static_cast<const char*>(data), size) || Fail("write");
}

bool AtomicFile::Commit()
{
    if (fd_ < 0)
        return false;
    if (::fsync(fd_) != 0)
        return Fail("flush to disk");
    const int fd = fd_;
    // fd_ is cleared before close, so that a Fail after a failing close does not close the
    // descriptor a second time.
    fd_ = -1;
    if (::close(fd) != 0)
        return Fail("close");
    if (Hook() && !Hook()(path_)) {
        // A refused hook has no errno of its own; EIO gives the message a reason.
        errno = EIO;
        return Fail("rename over the old file");
    }
    if (::rename(tempPath_.c_str(), path_.fn_str()) != 0)
        return Fail("rename over the old file");
    // The destructor then no longer tries to remove the temporary, which is now the target.
    tempPath_.clear();
    SyncFolder(FolderOf(path_));
    return true;
}

void AtomicFile::SetBeforeRenameHookForTesting(BeforeRenameHook hook)
{
    Hook() = std::move(hook);
}

bool WriteFileAtomically(const wxString& path, const std::string& bytes, int mode, wxString* error)
{
    AtomicFile file(path, mode);
    if (file.Write(bytes.data(), bytes.size()) && file.Commit())
        return true;
    if (error)
        *error = file.Error();
    return false;
}

bool AppendToLog(const wxString& path, uint64_t keep, const std::string& bytes, wxString* error)
{
    // There is no O_CREAT, so a missing file fails right here.
    const int fd = ::open(path.fn_str(), O_WRONLY | O_CLOEXEC);
    // Each later step runs only while `step` is null; the first failure names the step for the
    // message.
    const char* step = fd < 0 ? "open" : nullptr;
    struct stat status {};
    if (!step && ::fstat(fd, &status) != 0)
        step = "read the size of";
    // A file shorter than what it held is not this log any more: it is left
    // for its reader to refuse.
    if (!step && static_cast<uint64_t>(status.st_size) < keep) {
        errno = EINVAL;
        step = "extend the shortened";
    }
    // A file longer than keep is cut back. With a size of 1040 and a keep of 1000, 40 bytes are
    // dropped and the append starts at offset 1000.
    if (!step && static_cast<uint64_t>(status.st_size) > keep && ::ftruncate(fd, static_cast<off_t>(keep)) != 0)
        step = "cut the torn end of";
    if (!step && ::lseek(fd, static_cast<off_t>(keep), SEEK_SET) < 0)
        step = "seek in";
    if (!step && !WriteAllBytes(fd, bytes.data(), bytes.size()))
        step = "append to";
    // SYNC_FILE_RANGE_WRITE starts write-back of just the appended range and does not wait for it
    // to finish.
    if (!step && ::sync_file_range(fd, static_cast<off_t>(keep), static_cast<off_t>(bytes.size()),
                                   SYNC_FILE_RANGE_WRITE) != 0)
        step = "start writing to disk";
    // errno is captured before close can change it.
    const int stepErrno = errno;
    if (fd >= 0)
        ::close(fd);
    if (step && error)
        *error = wxString::Format("cannot %s '%s': %s", step, path, strerror(stepErrno));
    return step == nullptr;
}

}  // namespace platform
