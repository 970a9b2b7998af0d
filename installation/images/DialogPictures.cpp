// The About box's picture, the verify dialog's status images, the maker's
// logo of the verify dialog and the result browser, and the report header.

#include "installation/images/Glyphs.h"
#include "installation/images/Logo.h"
#include "installation/images/Palette.h"
#include "installation/images/Pictures.h"
#include "installation/images/Shapes.h"

namespace images {

namespace {

using namespace palette;

void AboutPicture(Canvas& canvas, Language language)
{
    wxGraphicsContext& gc = canvas.Gc();
    Typesetter type(gc, language);
    const Texts& texts = TextsOf(language);
    // For the catalogue's 540 x 443 picture, w is 540 and h is 443.
    const double w = canvas.Width(), h = canvas.Height();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(0, 0, w, h);

    const double band = 150;
    Gradient(gc, {0, 0, w, band}, 0, kNavy, kNavyLight);
    // Both the tide line and the teal strip sit inside the bottom of the 150-pixel band; the strip
    // fills its last 4 pixels.
    TideLine(gc, {0, band - 16, w, 10}, 3, WithAlpha(kTealBright, 150), 2);
    gc.SetBrush(wxBrush(kTeal));
    gc.DrawRectangle(0, band - 4, w, 4);
    DrawProductMark(gc, 32, 34, 76);
    type.Line("Tidewell 2014", {126, 34, w - 150, 44}, {28, true, *wxWHITE});
    type.Line(texts.tagline, {128, 80, w - 150, 24}, {12, false, kOnNavy});

    const GlyphNote features[] = {{Glyph::Document, texts.workloads, texts.workloadsNote, kTeal},
                                {Glyph::Battery, texts.batteryPhase, texts.batteryPhaseNote, kAmber},
                                {Glyph::Seal, texts.signedResults, texts.signedResultsNote, kNavyLight}};
    // The three columns are centred as a block: (540 - 3 * 150 - 2 * 25) / 2 = 20, so the columns
    // start at x 20, 195 and 370, 40 below the band.
    const double columnWidth = 150, gap = 25, left = (w - 3 * columnWidth - 2 * gap) / 2, top = band + 40;
    for (int i = 0; i < 3; ++i) {
        const double x = left + i * (columnWidth + gap);
        FillRoundedRect(gc, {x, top, 40, 40}, 9, features[i].colour);
        // A 22-pixel glyph inset by 9 inside the 40-pixel badge leaves 9 on each side, which
        // centres it.
        DrawGlyph(gc, features[i].glyph, x + 9, top + 9, 22, *wxWHITE);
        type.Line(features[i].title, {x, top + 50, columnWidth, 22}, {11, true, kInk});
        type.Paragraph(features[i].note, {x, top + 76, columnWidth, 80}, {9, false, kMuted, 7.5});
    }

    // At h = 443 the footer rule lies at 361, and the maker mark is centred at (540 - 150) / 2 =
    // 195.
    const double footer = h - 82;
    UsePen(gc, wxGraphicsPenInfo(kLine).Width(1));
    gc.StrokeLine(30, footer, w - 30, footer);
    type.Line(texts.workingGroup, {30, footer + 10, w - 60, 20}, {9.5, false, kMuted}, Align::Centre);
    const double markHeight = 26, markWidth = 150;
    DrawMakerMark(gc, {(w - markWidth) / 2, footer + 40, markWidth, markHeight}, kNavy, kNavyLight);
}

Drawer StatusImage(Glyph glyph, wxColour colour, bool triangle)
{
    // The lambda captures glyph, colour and triangle by value. It reads only the width and treats
    // the canvas as square, as the 24 x 24 status pictures are.
    return [=](Canvas& canvas, Language) {
        wxGraphicsContext& gc = canvas.Gc();
        const double s = canvas.Width();
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(colour));
        if (triangle) {
            wxGraphicsPath path = gc.CreatePath();
            path.MoveToPoint(s / 2, 1.5);
            path.AddLineToPoint(s - 1, s - 2.5);
            path.AddLineToPoint(1, s - 2.5);
            path.CloseSubpath();
            // The points are inset from the edges so that the 2-pixel round-joined outline stays
            // on the canvas. DrawPath fills with the colour's brush and strokes with this pen.
            UsePen(gc, wxGraphicsPenInfo(colour).Width(2).Join(wxJOIN_ROUND));
            gc.DrawPath(path);
            // The glyph spans 0.25 to 0.75 across and 0.3 to 0.8 down, below centre, where the
            // triangle is widest.
            DrawGlyph(gc, glyph, s * 0.25, s * 0.3, s * 0.5, *wxWHITE);
        } else {
            // The circle is drawn with the transparent pen set above, so it has no outline. At s =
            // 24 the glyph sits at 4.8 with side 14.4.
            gc.DrawEllipse(1, 1, s - 2, s - 2);
            DrawGlyph(gc, glyph, s * 0.2, s * 0.2, s * 0.6, *wxWHITE);
        }
    };
}

void MakerLogo(Canvas& canvas, Language)
{
    // The mark keeps 6 pixels above and below, so on the 150 x 40 picture it is 28 high, aligned
    // to the right.
    DrawMakerMark(canvas.Gc(), {0, 6, static_cast<double>(canvas.Width()), canvas.Height() - 12.0}, kNavy, kNavyLight,
                  Align::Right);
}

Drawer ReportHeader(bool lite)
{
    return [=](Canvas& canvas, Language language) {
        wxGraphicsContext& gc = canvas.Gc();
        Typesetter type(gc, language);
        const Texts& texts = TextsOf(language);
        const double w = canvas.Width(), h = canvas.Height();
        Gradient(gc, {0, 0, w, h}, 6, kNavy, kNavyLight);
        gc.SetBrush(wxBrush(kTeal));
        gc.DrawRectangle(0, h - 3, w, 3);
        DrawProductMark(gc, 10, 7, h - 17);
        const TextStyle title{18, true, *wxWHITE};
        // The title is measured so that the subtitle can follow 10 pixels after it, and the
        // optional badge 12 pixels after the subtitle.
        const double titleWidth = type.Width("Tidewell 2014", title);
        type.Line("Tidewell 2014", {58, 4, titleWidth + 1, h - 10}, title);
        const TextStyle subtitle{18, false, wxColour(150, 224, 212)};
        const double subtitleWidth = type.Width(texts.resultsTitle, subtitle);
        double x = 58 + titleWidth + 10;
        type.Line(texts.resultsTitle, {x, 4, subtitleWidth + 1, h - 10}, subtitle);
        x += subtitleWidth + 12;
        if (lite) {
            const TextStyle badge{9, true, kNavy};
            // Adding 16 to the text width gives 8 pixels on each side. The 20-pixel badge is
            // centred vertically: at h = 55 it starts at 16.5.
            const double badgeWidth = type.Width(texts.lite, badge) + 16;
            FillRoundedRect(gc, {x, h / 2 - 11, badgeWidth, 20}, 10, kAmber);
            type.Line(texts.lite, {x, h / 2 - 11, badgeWidth, 20}, badge, Align::Centre);
        }
        // At w = 750 the mark spans 530 to 730, which leaves 20 pixels at the right edge.
        DrawMakerMark(gc, {w - 220, 15, 200, 22}, *wxWHITE, kOnNavy, Align::Right);
    };
}

}  // namespace

void AddDialogPictures(Drawers& drawers)
{
    // The keys must be the catalogue's paths; a catalogue picture without a drawer stops the
    // drawing program with an error.
    drawers["VantreoMembers.png"] = AboutPicture;
    drawers["pass.png"] = StatusImage(Glyph::Check, kPass, false);
    drawers["warning.png"] = StatusImage(Glyph::Exclamation, kWarning, true);
    drawers["fail.png"] = StatusImage(Glyph::Cross, kFail, false);
    drawers["vantreo.png"] = MakerLogo;
    drawers["Results.png"] = ReportHeader(false);
    drawers["Results_Lite.png"] = ReportHeader(true);
}

}  // namespace images
