#pragma once
// The battery gauge of the HUD: an outlined cell 14 x 50 pixels with its
// terminal above it, whose fill grows from the bottom with the charge, green
// above 25 %, yellow above 13 %, red below, with a bolt drawn over it while
// the machine is plugged in. The panel is as high as the cell and the
// terminal together, so that neither is cut.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/panel.h>

class wxCustomBatteryIndciator : public wxPanel {
public:
    explicit wxCustomBatteryIndciator(wxWindow* parent);

    // Charge 0..1 (clamped); repaints at once.
    void SetBattery(double fraction, bool plugged);
    double GetCharge() const { return charge_; }
    bool IsPlugged() const { return plugged_; }

    // Height of the fill in pixels (0..46) and its colour for a charge 0..1.
    static int FillHeight(double charge);
    static wxColour FillColour(double charge);

    // The gauge as it is painted, over the parent's background colour.
    wxBitmap GetDrawnBitmap() const;

private:
    void OnPaint(wxPaintEvent& event);
    void Draw(wxDC& dc) const;
    // The gauge over the parent's background colour.
    void DrawOverBackground(wxDC& dc) const;

    wxBitmap bolt_;
    double charge_ = 0.0;
    int x_ = 0;
    int y_ = 7;
    bool plugged_ = false;
};
