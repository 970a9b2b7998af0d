#pragma once
// The two marks of every picture: the product's (a battery holding a tide on
// a sea-green tile) and the maker's (a chevron and its name).

#include "installation/images/Typesetter.h"

#include <wx/colour.h>
#include <wx/graphics.h>

namespace images {

// The product mark in the square at (x, y) with the side size.
void DrawProductMark(wxGraphicsContext& gc, double x, double y, double size);

// The maker's mark filling the box's height from its left edge (or, with
// align Right, ending at its right edge). Returns its width.
double DrawMakerMark(wxGraphicsContext& gc, const Box& box, const wxColour& text, const wxColour& chevron,
                     Align align = Align::Left);

}  // namespace images
