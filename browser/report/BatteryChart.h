#pragma once
// The battery level over the battery phase of a run, as a line chart.
//
// The result file keeps the readings as a comma-separated list of pairs: the
// whole minutes since the battery phase began, then either the charge as a
// fraction of full charge or "i" for the end of an iteration. A reading lies
// at its minute; readings taken more often than once a minute share a minute
// and are spread over it, one reading interval apart as they were taken (and
// closer when more of them fall into the minute than the interval allows).
// An iteration's end lies at the last reading of its minute, or at the minute
// itself when it has none.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/geometry.h>
#include <wx/image.h>
#include <wx/string.h>

#include <vector>

struct BatteryPlot {
    struct Point {
        double x;
        double y;
    };
    // Battery charge in percent over minutes, in the order of the file.
    std::vector<Point> readings;
    // Iteration ends: a dotted line from the axis up to the charge last read.
    std::vector<Point> marks;

    // The last reading's x; 0 without readings.
    double XMax() const;

    static BatteryPlot FromPoints(const wxString& points, int intervalSeconds);
};

class BatteryChart {
public:
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 288;
    static constexpr double kYMax = 105;
    // The plot area inside the image.
    static const wxRect kPlotArea;

    static const wxColour kLineColour;

    explicit BatteryChart(const BatteryPlot& plot) : plot_(plot) {}

    wxImage Draw(const wxColour& background) const;

    // The image position of a point of the plot.
    wxPoint2DDouble ToImage(double x, double y) const;

private:
    double XRange() const;

    const BatteryPlot& plot_;
};
