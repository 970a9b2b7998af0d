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
