#pragma once
// An image to draw a chart on, without a window or a display: a graphics
// context over a wxImage, and the axis and text helpers the charts share.

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/image.h>

#include <memory>

class ChartCanvas {
public:
    ChartCanvas(int width, int height, const wxColour& background);
    ~ChartCanvas();
    ChartCanvas(const ChartCanvas&) = delete;
    ChartCanvas& operator=(const ChartCanvas&) = delete;

    wxGraphicsContext& Context() { return *context_; }

    // Where the text's reference point is: its top left corner, the middle of
    // its top edge, or the middle of its right edge.
    enum class Anchor { kTopLeft, kTopCentre, kRightMiddle };
    void DrawText(const wxString& text, double x, double y, Anchor anchor);
    // Text read from bottom to top, centred on the point.
    void DrawVerticalText(const wxString& text, double x, double y);
    double TextWidth(const wxString& text);
    double TextHeight();

    void DrawLine(double x1, double y1, double x2, double y2, const wxPen& pen);

    // Ends the drawing and gives the image.
    wxImage Finish();

    // The distance of round axis ticks (1, 2 or 5 times a power of ten) that
    // cut the range into at most `maxTicks` parts.
    static double TickStep(double range, int maxTicks);

private:
    wxImage image_;
    std::unique_ptr<wxGraphicsContext> context_;
    wxFont font_;
};
