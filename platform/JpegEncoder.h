#pragma once
// JPEG encoding of plain pixel rows, without a GUI library.

#include <wx/string.h>

#include <vector>

namespace platform {

// Encodes width x height pixels of three bytes (red, green, blue), row by row
// from the top, as a baseline JPEG of the given quality (1 to 100). False,
// with the reason in `error`, when the encoder refuses.
bool EncodeJpeg(const unsigned char* rgb, int width, int height, int quality, std::vector<unsigned char>& jpeg,
                wxString& error);

}  // namespace platform
