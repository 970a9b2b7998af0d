#pragma once
// The screen capture that the harness answers after an error, saved as the
// JPEG file it carries. The capture is the longest answer there is (up to
// the harness's cap of 8 MiB of JPEG): it is decoded from the answer's bytes
// where they lie, and the image is written from the one buffer it was
// decoded into, so that saving holds about the image's size beside the
// answer.

#include <wx/string.h>

#include <string_view>

namespace screencapture {

// Writes the image of the bitmap document `document` (UTF-8) to `path`,
// atomically. False, logged, when the document holds no whole image or the
// file cannot be written; an earlier file at `path` then stays as it was.
bool Save(std::string_view document, const wxString& path);

}  // namespace screencapture
