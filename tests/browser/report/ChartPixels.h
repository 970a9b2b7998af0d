#pragma once
// Whether a drawn page (the window's view, or a page of the PDF rendered to
// an image) shows the report's two charts: its pixels of the battery chart's
// line, a colour that nothing else on the page has, and the tallest bar of the
// score chart's calibration colour, which the page's text shares but no
// letter stands as tall as a bar.

#include "browser/report/BatteryChart.h"
#include "browser/report/ScoreChart.h"

#include <wx/image.h>

#include <algorithm>
#include <cstdlib>

namespace reporttest {

struct ChartPixels {
    int batteryLine = 0;
    // The most pixels of the colour one above the other.
    int calibrationBar = 0;
};

inline ChartPixels CountChartPixels(const wxImage& page)
{
    // A chart drawn at another size blends its colours at the edges.
    const auto near = [&](const wxColour& colour, int x, int y) {
        const int tolerance = 40;
        return std::abs(page.GetRed(x, y) - colour.Red()) <= tolerance &&
               std::abs(page.GetGreen(x, y) - colour.Green()) <= tolerance &&
               std::abs(page.GetBlue(x, y) - colour.Blue()) <= tolerance;
    };
    ChartPixels pixels;
    for (int x = 0; x < page.GetWidth(); ++x) {
        int run = 0;
        for (int y = 0; y < page.GetHeight(); ++y) {
            pixels.batteryLine += near(BatteryChart::kLineColour, x, y) ? 1 : 0;
            run = near(ScoreChart::kCalibrationColour, x, y) ? run + 1 : 0;
            pixels.calibrationBar = std::max(pixels.calibrationBar, run);
        }
    }
    return pixels;
}

}  // namespace reporttest
