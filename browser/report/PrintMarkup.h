#pragma once
// The report page turned into the body that the PDF prints: the page without
// its head and its screen header (the PDF draws its own), without the
// document's frame, with printable spaces and without the registered sign.

#include <wx/string.h>

// The body markup of the print form of the page; empty when the page does
// not parse.
wxString ToPrintMarkup(const wxString& page);

// The point sizes that the HTML font sizes 1 to 7 of the page print at: 3 is
// the body text, 7 the large figures.
extern const int kPrintFontSizes[7];
