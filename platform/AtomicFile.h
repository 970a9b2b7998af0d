#pragma once
// Saving a file so that a crash, a power loss or a full disk never leaves a
// torn copy in its place: the new content goes to a temporary file in the
// same folder, is flushed to the disk, and is then renamed over the old file.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// One replacement of a file, written in pieces. Nothing changes at the
// target until Commit succeeds; a file that is never committed (or whose
// write fails) leaves the previous file untouched and no temporary behind.
class AtomicFile {
public:
    // Creates the temporary file beside `path` with exactly the permissions
    // `mode`; IsOpen tells whether that worked.
    explicit AtomicFile(const wxString& path, int mode = 0644);
    // Discards the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Appends bytes; false (and the file is abandoned) when the write fails.
    bool Write(const void* data, size_t size);
    // Flushes, closes and renames the temporary file over the target.
    bool Commit();
    // What went wrong, once a step failed.
    const wxString& Error() const { return error_; }

    // Tests only: called with the target path after the content is on disk
    // and before the rename; returning false makes the commit fail there, as
    // a crash at that moment would, so tests can show the old file survives.
    using BeforeRenameHook = std::function<bool(const wxString& path)>;
    static void SetBeforeRenameHookForTesting(BeforeRenameHook hook);

private:
    bool Fail(const char* step);

    wxString path_;
    std::string tempPath_;
    int fd_ = -1;
    wxString error_;
};

// Replaces `path` with `bytes` in one go; the new file gets exactly the
// permissions `mode`. On failure the previous file is untouched, no temporary
// file is left behind, and `error` (when given) says what went wrong.
bool WriteFileAtomically(const wxString& path, const std::string& bytes, int mode = 0644,
                         wxString* error = nullptr);

// Extends a log file that only ever grows: cuts `path` to its first `keep`
// bytes (dropping whatever a crash left half-written after them), appends
// `bytes` and starts writing them to the disk without waiting for it. Once
// this returns, a crash of the process loses nothing (the bytes are the
// system's); a loss of power loses at most what was appended within the last
// few seconds (the write-back just started, and the file system's commit of
// the new size, every 5 seconds on ext4 by default). Waiting for the disk
// instead would cost the caller several sleeps each time. The file must exist
// (made with WriteFileAtomically, so that its folder entry is on disk). On
// failure `error` (when given) says what went wrong; the first `keep` bytes
// are never touched.
bool AppendToLog(const wxString& path, uint64_t keep, const std::string& bytes, wxString* error = nullptr);

// Writes all of `size` bytes to the descriptor, retrying short and
// interrupted writes; false (errno set) on the first real failure.
bool WriteAllBytes(int fd, const char* data, size_t size);

}  // namespace platform
