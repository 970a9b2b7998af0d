#pragma once
// The shapes the pictures are built from: cards with a border and a soft
// shadow, gradients, and the tide line that runs through the product's look.

#include "installation/images/Typesetter.h"

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace images {

void UsePen(wxGraphicsContext& gc, const wxGraphicsPenInfo& pen);

void FillRoundedRect(wxGraphicsContext& gc, const Box& box, double radius, const wxColour& fill);
// Filled, with a one-pixel border inside the box.
void Card(wxGraphicsContext& gc, const Box& box, double radius, const wxColour& fill, const wxColour& border);
// A soft shadow below a card of this box.
void Shadow(wxGraphicsContext& gc, const Box& box, double radius);
// A horizontal (or, with vertical set, top-to-bottom) gradient over the box.
void Gradient(wxGraphicsContext& gc, const Box& box, double radius, const wxColour& from, const wxColour& to,
              bool vertical = false);
// A wave line across the box's width, centred on its middle height.
void TideLine(wxGraphicsContext& gc, const Box& box, double periods, const wxColour& colour, double penWidth);
// The colour with the given opacity (0 to 255).
wxColour WithAlpha(const wxColour& colour, unsigned char alpha);

}  // namespace images
