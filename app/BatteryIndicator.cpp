#include "app/BatteryIndicator.h"

#include "app/AppImages.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

namespace {

const int kFillPixels = 46;
const int kCellWidth = 14;
const int kCellHeight = 50;

// The charge in percent, rounded to a millionth so that 0.13 reads as 13 and
// not as 13.000000000000002, which would move it across a colour threshold.
double Percent(double charge)
{
    return std::round(charge * 100.0 * 1e6) / 1e6;
}

}  // namespace

wxCustomBatteryIndciator::wxCustomBatteryIndciator(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel"),
      bolt_(LoadOptionalBitmap(LanguageImageFolder() + "/hud-bolt.png"))
{
    SetMinSize(wxSize(x_ + kCellWidth, y_ + kCellHeight));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &wxCustomBatteryIndciator::OnPaint, this);
}

void wxCustomBatteryIndciator::SetBattery(double fraction, bool plugged)
{
    const double charge = std::clamp(fraction, 0.0, 1.0);
    const bool changed = plugged != plugged_ || FillHeight(charge) != FillHeight(charge_) ||
                         FillColour(charge) != FillColour(charge_);
    plugged_ = plugged;
    charge_ = charge;
    // The battery is read every few seconds for hours: only a change that
    // shows is drawn, and a hidden gauge is drawn when it shows again. The
    // repaint is left to the event loop's next pass rather than forced now,
    // which would wait on a round trip to the display.
    if (changed && IsShownOnScreen())
        Refresh();
}

int wxCustomBatteryIndciator::FillHeight(double charge)
{
    const double percent = Percent(std::clamp(charge, 0.0, 1.0));
    return static_cast<int>(percent * kFillPixels / 100.0 + 0.5);
}

wxColour wxCustomBatteryIndciator::FillColour(double charge)
{
    const double percent = Percent(charge);
    if (percent > 25)
        return wxColour(40, 198, 66);
    if (percent > 13)
        return wxColour(236, 251, 95);
    return wxColour(234, 37, 4);
}

wxBitmap wxCustomBatteryIndciator::GetDrawnBitmap() const
{
    wxBitmap bitmap(GetClientSize());
    wxMemoryDC dc(bitmap);
    DrawOverBackground(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void wxCustomBatteryIndciator::OnPaint(wxPaintEvent&)
{
    // Drawn in shapes straight onto the toolkit's own paint buffer: an image
    // drawn there would go to the display as one whose completion the
    // display reports back, a wake-up of the runner at every move of the
    // fill.
    wxPaintDC dc(this);
    DrawOverBackground(dc);
}

void wxCustomBatteryIndciator::DrawOverBackground(wxDC& dc) const
{
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    Draw(dc);
}

void wxCustomBatteryIndciator::Draw(wxDC& dc) const
{
    // Whole pixels: the cell is too small for smoothed edges.
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(x_, y_, kCellWidth, kCellHeight);
    dc.DrawLine(x_ + 4, y_ - 1, x_ + 10, y_ - 1);
    dc.DrawLine(x_ + 4, y_ - 2, x_ + 10, y_ - 2);

    const int height = FillHeight(charge_);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(FillColour(charge_)));
    dc.DrawRectangle(x_ + 2, y_ - height + 48, 10, height);

    if (plugged_) {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxWHITE_PEN);
        if (bolt_.IsOk())
            dc.DrawBitmap(bolt_, 2, 10, false);
    }
}
