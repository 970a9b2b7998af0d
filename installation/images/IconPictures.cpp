// The programs' icons: the product mark, with a badge for a run in progress
// and for the harness server.

#include "installation/images/Glyphs.h"
#include "installation/images/ImageCatalogue.h"
#include "installation/images/Logo.h"
#include "installation/images/Palette.h"
#include "installation/images/Pictures.h"
#include "installation/images/Shapes.h"

namespace images {

namespace {

Drawer Icon(bool badge, wxColour badgeColour, Glyph badgeGlyph)
{
    return [=](Canvas& canvas, Language) {
        wxGraphicsContext& gc = canvas.Gc();
        const double s = canvas.Width();
        DrawProductMark(gc, 1, 1, s - 2);
        if (!badge)
            return;
        const double b = s * 0.46, x = s - b, y = s - b;
        UsePen(gc, wxGraphicsPenInfo(*wxWHITE).Width(s / 24));
        gc.SetBrush(wxBrush(badgeColour));
        gc.DrawEllipse(x + 1, y + 1, b - 2, b - 2);
        DrawGlyph(gc, badgeGlyph, x + b * 0.25, y + b * 0.25, b * 0.5, *wxWHITE);
    };
}

}  // namespace

void AddIconPictures(Drawers& drawers)
{
    drawers[IconFile("VANTREO_ICON")] = Icon(false, palette::kTeal, Glyph::Play);
    drawers[IconFile("VANTREO_RUN_ICON")] = Icon(true, palette::kAmber, Glyph::Play);
    drawers[IconFile("SERVER_ICON")] = Icon(true, palette::kNavyLight, Glyph::Server);
}

}  // namespace images
