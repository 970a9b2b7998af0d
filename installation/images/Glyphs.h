#pragma once
// The small line drawings on tabs, buttons and status pictures, each drawn
// into a square in one colour.

#include <wx/colour.h>
#include <wx/graphics.h>
#include <wx/string.h>

namespace images {

enum class Glyph {
    Gear,
    Chart,
    Info,
    Question,
    Power,
    Play,
    Check,
    Exclamation,
    Cross,
    Document,
    Film,
    Plug,
    Battery,
    Seal,
    Server,
};

// A point made by a picture: its glyph on a badge of the colour, a title
// and a short note.
struct GlyphNote {
    Glyph glyph;
    const wxString& title;
    const wxString& note;
    wxColour colour;
};

// The glyph in the square at (x, y) with the side size.
void DrawGlyph(wxGraphicsContext& gc, Glyph glyph, double x, double y, double size, const wxColour& colour);

}  // namespace images
