// The heads-up display: its logo and title on the HUD's grey, the overlap
// picture whose shape the window takes, and the bolt of the battery gauge.

#include "installation/images/Glyphs.h"
#include "installation/images/Logo.h"
#include "installation/images/Palette.h"
#include "installation/images/Pictures.h"
#include "installation/images/Shapes.h"

namespace images {

namespace {

using namespace palette;

void FillHudGrey(Canvas& canvas)
{
    wxGraphicsContext& gc = canvas.Gc();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(kHudGrey));
    // Covers the whole canvas in the HUD grey with the transparent pen; the callers draw on top of
    // it.
    gc.DrawRectangle(0, 0, canvas.Width(), canvas.Height());
}

void HudLogo(Canvas& canvas, Language language)
{
    FillHudGrey(canvas);
    wxGraphicsContext& gc = canvas.Gc();
    const double w = canvas.Width();
    DrawProductMark(gc, 4, 6, w - 8);
    Typesetter type(gc, language);
    // The text and tide line are placed from the width: on the 60-pixel-wide logo the text box
    // runs from y 62 to 82, and the tide line lies at 86, inset 10 from each side.
    type.Line("2014", {0, w + 2, w, 20}, {11, true, *wxWHITE}, Align::Centre);
    TideLine(gc, {10, w + 26, w - 20, 5}, 1.5, kTealBright, 1.5);
}

void HudText(Canvas& canvas, Language language)
{
    FillHudGrey(canvas);
    wxGraphicsContext& gc = canvas.Gc();
    Typesetter type(gc, language);
    const double w = canvas.Width(), h = canvas.Height();
    const TextStyle title{13, true, *wxWHITE};
    const double titleWidth = type.Width("Tidewell 2014", title);
    type.Line("Tidewell 2014", {0, 0, titleWidth + 1, h - 4}, title);
    // The tagline gets what remains to the title's right, less a 10-pixel gap, and is aligned
    // against the right edge.
    type.Line(TextsOf(language).hudTagline, {titleWidth + 10, 2, w - titleWidth - 10, h - 6},
              {8, false, wxColour(205, 214, 222)}, Align::Right);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(kTealBright));
    gc.DrawRectangle(0, h - 2, w, 2);
}

// Black is cut away from the window; everything else of it stays.
void HudOverlap(Canvas& canvas, Language)
{
    // The grey covers the whole picture, so none of it is black and the window keeps its full
    // area. The transparent pen left by FillHudGrey also keeps the top strip without an outline.
    FillHudGrey(canvas);
    wxGraphicsContext& gc = canvas.Gc();
    gc.SetBrush(wxBrush(kTealBright));
    gc.DrawRectangle(0, 0, canvas.Width(), 2);
}

void HudBolt(Canvas& canvas, Language)
{
    wxGraphicsContext& gc = canvas.Gc();
    const double w = canvas.Width(), h = canvas.Height();
    wxGraphicsPath bolt = gc.CreatePath();
    // The background stays transparent. The points are inset by 0.5 to 0.8 pixels so the 1-pixel
    // outline stays on the canvas: on 10 x 22 they are (6.6, 0.5), (0.8, 12.32), (4.6, 12.32),
    // (3.4, 21.5), (9.2, 9.24) and (5.6, 9.24).
    bolt.MoveToPoint(w * 0.66, 0.5);
    bolt.AddLineToPoint(0.8, h * 0.56);
    bolt.AddLineToPoint(w * 0.46, h * 0.56);
    bolt.AddLineToPoint(w * 0.34, h - 0.5);
    bolt.AddLineToPoint(w - 0.8, h * 0.42);
    bolt.AddLineToPoint(w * 0.56, h * 0.42);
    bolt.CloseSubpath();
    gc.SetBrush(wxBrush(wxColour(255, 216, 74)));
    UsePen(gc, wxGraphicsPenInfo(wxColour(60, 60, 60)).Width(1).Join(wxJOIN_ROUND));
    gc.DrawPath(bolt);
}

}  // namespace

void AddHudPictures(Drawers& drawers)
{
    // These names must match the catalogue's paths for the drawing program to find a drawer for
    // each HUD picture.
    drawers["hud-logo.png"] = HudLogo;
    drawers["TW_HUD_text.png"] = HudText;
    drawers["hud-overlap.png"] = HudOverlap;
    drawers["hud-bolt.png"] = HudBolt;
}

}  // namespace images
