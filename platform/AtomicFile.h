#pragma once
// Saving a file so that a crash, a power loss or a full disk never leaves a
// torn copy in its place: the new content goes to a temporary file in the
// same folder, is flushed to the disk, and is then renamed over the old file.

#include <wx/string.h>

#include <cstddef>
#include <string>

namespace platform {

// Replaces `path` with `bytes`; the new file gets exactly the permissions `mode`.
// On failure the previous file is untouched, no temporary file is left
// behind, and `error` (when given) says what went wrong.
bool WriteFileAtomically(const wxString& path, const std::string& bytes, int mode = 0644,
                         wxString* error = nullptr);

// Writes all of `size` bytes to the descriptor, retrying short and
// interrupted writes; false (errno set) on the first real failure.
bool WriteAllBytes(int fd, const char* data, size_t size);

}  // namespace platform
