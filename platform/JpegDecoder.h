#pragma once
// Checking that bytes are one whole JPEG image, without a GUI library.

#include <wx/string.h>

#include <cstddef>

namespace platform {

// Decodes every scan line of the image and gives its size. False, with the
// reason in `error`, when the bytes are no JPEG, or are corrupt or cut short
// anywhere (where the library would fill in grey and carry on).
bool DecodeJpeg(const unsigned char* data, size_t size, int& width, int& height, wxString& error);

}  // namespace platform
