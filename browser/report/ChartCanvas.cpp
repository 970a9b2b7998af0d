/*
 * Owns a wxImage and a graphics context that draws on it. Charts draw through its helpers or
 * directly on Context(), then call Finish, which ends the context and returns the image, so Finish
 * must be the last call.
 */
#include "browser/report/ChartCanvas.h"

#include <cmath>

ChartCanvas::ChartCanvas(int width, int height, const wxColour& background)
    : image_(width, height), font_(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL)
{
    context_.reset(wxGraphicsContext::Create(image_));
    // Without the offset, lines of odd widths fall between pixels and blur.
    context_->EnableOffset(true);
    context_->SetBrush(wxBrush(background));
    context_->SetPen(*wxTRANSPARENT_PEN);
    // Filled with the transparent pen, so no outline is drawn around the background.
    context_->DrawRectangle(0, 0, width, height);
    context_->SetFont(font_, *wxBLACK);
}

ChartCanvas::~ChartCanvas() = default;

void ChartCanvas::DrawText(const wxString& text, double x, double y, Anchor anchor)
{
    double width = 0, height = 0;
    context_->GetTextExtent(text, &width, &height);
    switch (anchor) {
    case Anchor::kTopLeft:
        break;
    case Anchor::kTopCentre:
        x -= width / 2;
        break;
    case Anchor::kRightMiddle:
        // Example: a text 20 wide and 10 high, anchored at (54, 100), is drawn from (34, 95).
        x -= width;
        y -= height / 2;
        break;
    }
    context_->DrawText(text, x, y);
}

void ChartCanvas::DrawVerticalText(const wxString& text, double x, double y)
{
    double width = 0, height = 0;
    context_->GetTextExtent(text, &width, &height);
    // A quarter turn makes the text read upward. Shifting by half its height and half its width
    // centres it on the point.
    context_->DrawText(text, x - height / 2, y + width / 2, M_PI / 2);
}

double ChartCanvas::TextWidth(const wxString& text)
{
    double width = 0, height = 0;
    context_->GetTextExtent(text, &width, &height);
    return width;
}

double ChartCanvas::TextHeight()
{
    double width = 0, height = 0;
    // The height of "0" stands for the height of one line of text.
    context_->GetTextExtent("0", &width, &height);
    return height;
}

void ChartCanvas::DrawLine(double x1, double y1, double x2, double y2, const wxPen& pen)
{
    // The pen stays set on the context for whatever is drawn next.
    context_->SetPen(pen);
    context_->StrokeLine(x1, y1, x2, y2);
}

wxImage ChartCanvas::Finish()
{
    // The drawing reaches the image when the context goes.
    context_.reset();
    return image_;
}

double ChartCanvas::TickStep(double range, int maxTicks)
{
    // A range that is not positive, or is NaN, gives a step of 1.
    if (!(range > 0) || maxTicks < 1)
        return 1;
    // Example: a range of 27 with 8 ticks gives rough 3.375 and power 1. The first factor reaching
    // rough is 5, so ticks lie at 0, 5, … 25.
    const double rough = range / maxTicks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    return 10 * power;
}
