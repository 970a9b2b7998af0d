#pragma once
// The images of the program's windows live in the installation, one folder a
// language: "%BENCHMARK_DIR%/Images/zr-hans", "/de" or "/en". The
// installation may lack an image; the windows then draw without it.

#include "core/UiText.h"

#include <wx/bitmap.h>
#include <wx/string.h>

// The image at path, or an invalid bitmap (and a verbose log line) when the
// file is missing or unreadable.
wxBitmap LoadOptionalBitmap(const wxString& path);

// The picture at path, or, when the installation lacks it, a drawn stand-in
// of the given size with the label, so that the window stays usable.
// kind: 0 normal, 1 hover, 2 pressed, 3 disabled.
wxBitmap PictureOrStandIn(const wxString& path, const wxSize& size, const wxString& label, int kind);
