#pragma once
// Files replaced as a whole: the new content goes to a temporary file in the
// same folder, is flushed to disk and then renamed over the old file, so a
// crash or a failed write never leaves a torn file in place of a good one.

#include <wx/string.h>

#include <functional>
#include <string>

class AtomicFile {
public:
    // Creates the temporary file beside `path`; IsOpen tells whether that worked.
    explicit AtomicFile(const wxString& path);
    // Discards the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Appends bytes; false (and the file is abandoned) when the write fails.
    bool Write(const void* data, size_t size);
    // Flushes, closes and renames the temporary file over the target.
    bool Commit();

    // Writes the whole content in one go.
    static bool WriteAll(const wxString& path, const void* data, size_t size);

    // Tests only: called with the target path after the content is on disk
    // and before the rename; returning false makes the commit fail there.
    using BeforeRenameHook = std::function<bool(const wxString& path)>;
    static void SetBeforeRenameHookForTesting(BeforeRenameHook hook);

private:
    void Abandon();

    wxString path_;
    std::string tempPath_;
    int fd_ = -1;
};
