/*
 * Draws the two logos. DrawProductMark fills a square tile with a sea-green gradient, outlines a
 * white battery on it and fills the battery with a wavy water level. Every coordinate is a
 * fraction of size, so the mark scales to any size. DrawMakerMark measures the name letter by
 * letter before drawing, so it can right-align the mark and return its width. Both functions leave
 * the context's pen, brush and font changed. Only the clip used for the water is pushed and
 * popped.
 */
#include "installation/images/Logo.h"

#include "installation/images/Palette.h"

#include "installation/images/Shapes.h"

#include <cmath>

namespace images {

void DrawProductMark(wxGraphicsContext& gc, double x, double y, double size)
{
    const double s = size;
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(gc.CreateLinearGradientBrush(x, y, x, y + s, palette::kTealBright, palette::kTealDark));
    gc.DrawRoundedRectangle(x, y, s, s, s * 0.22);

    // The battery: body outline and terminal.
    const double bx = x + s * 0.16, by = y + s * 0.3, bw = s * 0.6, bh = s * 0.42;
    // The stroke has a floor of 1.5 px. At size 20 the fraction gives 1.2, so 1.5 is used instead.
    const double stroke = std::max(1.5, s * 0.06);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    UsePen(gc, wxGraphicsPenInfo(*wxWHITE).Width(stroke).Join(wxJOIN_ROUND));
    gc.DrawRoundedRectangle(bx, by, bw, bh, s * 0.07);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxWHITE_BRUSH);
    // The terminal sits 0.6 strokes right of the body and spans the middle 40% of its height (0.3
    // to 0.7 of bh).
    gc.DrawRoundedRectangle(bx + bw + stroke * 0.6, by + bh * 0.3, s * 0.07, bh * 0.4, s * 0.02);

    // The tide inside the battery: a wave whose water fills the lower part.
    const double inset = stroke * 1.3;
    const double ix = bx + inset, iy = by + inset, iw = bw - 2 * inset, ih = bh - 2 * inset;
    // Saving the state confines the clip to the water. Without PopState, everything drawn later on
    // this context would be cut to the battery's inside.
    gc.PushState();
    gc.Clip(ix, iy, iw, ih);
    wxGraphicsPath water = gc.CreatePath();
    const double level = iy + ih * 0.45, amplitude = ih * 0.09;
    water.MoveToPoint(ix, level);
    const int steps = 24;
    for (int i = 1; i <= steps; ++i)
        water.AddLineToPoint(ix + iw * i / steps, level + amplitude * std::sin(2 * M_PI * 2 * i / steps));
    // Closing along the bottom corners makes the filled region everything under the wave.
    water.AddLineToPoint(ix + iw, iy + ih);
    water.AddLineToPoint(ix, iy + ih);
    water.CloseSubpath();
    gc.SetBrush(wxBrush(wxColour(255, 255, 255, 235)));
    gc.FillPath(water);
    gc.PopState();
}

double DrawMakerMark(wxGraphicsContext& gc, const Box& box, const wxColour& text, const wxColour& chevron, Align align)
{
    const double h = box.height;
    const wxString name = "VANTREO";
    wxFontInfo info(h * 0.5);
    info.FaceName("Liberation Sans").Bold();
    gc.SetFont(wxFont(info), text);
    const double tracking = h * 0.08;
    double textWidth = 0;
    for (const wxUniChar c : name) {
        double w = 0, hh = 0;
        gc.GetTextExtent(wxString(c), &w, &hh);
        // Tracking is added after every letter, the last one included, so the width counts one
        // trailing tracking. For h=16 that is 1.28 px.
        textWidth += w + tracking;
    }
    const double chevronWidth = h * 0.8;
    const double width = chevronWidth + h * 0.25 + textWidth;
    // With Right alignment the start moves left by the full width, so the mark ends exactly at the
    // box's right edge.
    double x = align == Align::Right ? box.x + box.width - width : box.x;

    // Two strokes meeting at the foot: the lighter one in front.
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    UsePen(gc, wxGraphicsPenInfo(chevron).Width(h * 0.14).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND));
    gc.StrokeLine(x + h * 0.1, box.y + h * 0.18, x + chevronWidth / 2, box.y + h * 0.82);
    UsePen(gc, wxGraphicsPenInfo(palette::kTealBright).Width(h * 0.14).Cap(wxCAP_ROUND));
    gc.StrokeLine(x + chevronWidth / 2, box.y + h * 0.82, x + chevronWidth - h * 0.1, box.y + h * 0.18);

    x += chevronWidth + h * 0.25;
    double w = 0, hh = 0;
    // The height of "V" sets the vertical centring for every letter, so all letters share one
    // baseline.
    gc.GetTextExtent("V", &w, &hh);
    const double y = box.y + (h - hh) / 2;
    for (const wxUniChar c : name) {
        gc.DrawText(wxString(c), x, y);
        // Each advance is measured the same way as in the sizing loop, so the drawn text ends
        // where the returned width says.
        gc.GetTextExtent(wxString(c), &w, &hh);
        x += w + tracking;
    }
    return width;
}

}  // namespace images
