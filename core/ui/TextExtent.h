#pragma once
// The size a text takes in a font, lines included. Measured on a memory
// canvas: a window's own canvas measures in its old font until the toolkit
// has shown it, and the windows size themselves before they are shown.

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

wxSize TextExtent(const wxFont& font, const wxString& text);
