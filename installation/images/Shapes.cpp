/*
 * Provides the small drawing helpers shared by the pictures. Each one sets the context's pen and
 * brush itself and leaves them changed. Card gives a 1 px border by filling the border colour and
 * then the fill colour 1 px inside it. Shadow stacks six translucent rounded rectangles whose
 * overlaps darken toward the box. Gradient runs left to right, or top to bottom when vertical is
 * set. TideLine strokes a sine wave that fills the box's height.
 */
#include "installation/images/Shapes.h"

#include <cmath>

namespace images {

void UsePen(wxGraphicsContext& gc, const wxGraphicsPenInfo& pen)
{
    gc.SetPen(gc.CreatePen(pen));
}

wxColour WithAlpha(const wxColour& colour, unsigned char alpha)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), alpha);
}

void FillRoundedRect(wxGraphicsContext& gc, const Box& box, double radius, const wxColour& fill)
{
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(fill));
    gc.DrawRoundedRectangle(box.x, box.y, box.width, box.height, radius);
}

void Card(wxGraphicsContext& gc, const Box& box, double radius, const wxColour& fill, const wxColour& border)
{
    FillRoundedRect(gc, box, radius, border);
    // The inner radius is one smaller, so the ring stays 1 px wide around the corners.
    FillRoundedRect(gc, {box.x + 1, box.y + 1, box.width - 2, box.height - 2}, radius - 1, fill);
}

void Shadow(wxGraphicsContext& gc, const Box& box, double radius)
{
    // A layer with spread s reaches s-1 px beyond each side and sits 2 px low. Near the box all
    // six layers of alpha 7 overlap, which makes the shadow darkest there.
    for (int spread = 6; spread >= 1; --spread)
        FillRoundedRect(gc, {box.x - spread + 1, box.y - spread + 3, box.width + 2 * spread - 2, box.height + 2 * spread - 2},
                        radius + spread, wxColour(20, 44, 70, 7));
}

void Gradient(wxGraphicsContext& gc, const Box& box, double radius, const wxColour& from, const wxColour& to,
              bool vertical)
{
    const double endX = vertical ? box.x : box.x + box.width;
    const double endY = vertical ? box.y + box.height : box.y;
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(gc.CreateLinearGradientBrush(box.x, box.y, endX, endY, from, to));
    // A radius of zero or less draws a plain rectangle.
    if (radius > 0)
        gc.DrawRoundedRectangle(box.x, box.y, box.width, box.height, radius);
    else
        gc.DrawRectangle(box.x, box.y, box.width, box.height);
}

void TideLine(wxGraphicsContext& gc, const Box& box, double periods, const wxColour& colour, double penWidth)
{
    wxGraphicsPath path = gc.CreatePath();
    const double middle = box.y + box.height / 2;
    // The wave gets about one segment per 2 px. A width of 1040 gives 521 steps.
    const int steps = static_cast<int>(box.width / 2) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double x = box.x + box.width * i / steps;
        // The amplitude is half the box height, so the wave touches both the top and the bottom of
        // the box.
        const double y = middle + box.height / 2 * std::sin(2 * M_PI * periods * i / steps);
        if (i == 0)
            path.MoveToPoint(x, y);
        else
            path.AddLineToPoint(x, y);
    }
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    UsePen(gc, wxGraphicsPenInfo(colour).Width(penWidth).Cap(wxCAP_ROUND));
    gc.StrokePath(path);
}

}  // namespace images
