#pragma once
// A drawing context on a graphics context that measures each text once per
// font. Measuring lays the text out with the text engine, which costs about
// as much as drawing it; the report measures every word when it is parsed
// and again whenever it is drawn, and a long table repeats the same words
// and figures row after row. A measurement is kept for the font's full
// description and the context's scale, so that a changed font or scale
// measures anew.

#include <wx/dc.h>
#include <wx/graphics.h>

class CachedExtentDC : public wxDC {
public:
    // Draws on `context` and takes it over, as wxGCDC does.
    explicit CachedExtentDC(wxGraphicsContext* context);
};
