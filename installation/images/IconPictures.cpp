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

void ProductIcon(Canvas& canvas, Language)
{
    DrawProductMark(canvas.Gc(), 1, 1, canvas.Width() - 2);
}

// The product icon with a round badge at its bottom right.
Drawer BadgedIcon(wxColour colour, Glyph glyph)
{
    return [=](Canvas& canvas, Language language) {
        ProductIcon(canvas, language);
        wxGraphicsContext& gc = canvas.Gc();
        const double s = canvas.Width();
        const double b = s * 0.46, x = s - b, y = s - b;
        UsePen(gc, wxGraphicsPenInfo(*wxWHITE).Width(s / 24));
        gc.SetBrush(wxBrush(colour));
        gc.DrawEllipse(x + 1, y + 1, b - 2, b - 2);
        DrawGlyph(gc, glyph, x + b * 0.25, y + b * 0.25, b * 0.5, *wxWHITE);
    };
}

}  // namespace

void AddIconPictures(Drawers& drawers)
{
    drawers[IconFile("VANTREO_ICON")] = ProductIcon;
    drawers[IconFile("VANTREO_RUN_ICON")] = BadgedIcon(palette::kAmber, Glyph::Play);
    drawers[IconFile("SERVER_ICON")] = BadgedIcon(palette::kNavyLight, Glyph::Server);
}

}  // namespace images
