/*
 * Turns the result file's battery list into plot points and draws them as a chart image.
 * FromPoints builds a BatteryPlot in two passes. BatteryChart keeps only a reference to that plot,
 * so the plot must outlive every Draw call. Draw maps each point through ToImage onto the plot
 * area and draws the axes, iteration marks and charge line on a ChartCanvas.
 */
#include "browser/report/BatteryChart.h"

#include "browser/report/ChartCanvas.h"
#include "core/NumberText.h"
#include "core/Utils.h"

#include <algorithm>
#include <map>

// Margins of 60 left, 30 top, 30 right and 60 bottom leave a 422 by 198 area starting at (60, 30).
// The wider left and bottom margins hold the tick numbers and axis titles.
const wxRect BatteryChart::kPlotArea(60, 30, BatteryChart::kWidth - 60 - 30, BatteryChart::kHeight - 30 - 60);
const wxColour BatteryChart::kLineColour(0, 0, 255);

double BatteryPlot::XMax() const
{
    return readings.empty() ? 0.0 : readings.back().x;
}

BatteryPlot BatteryPlot::FromPoints(const wxString& points, int intervalSeconds)
{
    struct Entry {
        long minute;
        bool mark;
        double y;
    };
    std::vector<Entry> entries;
    // Counted over the whole list before any x is set, because a reading's spread depends on how
    // many readings share its minute.
    std::map<long, int> readingsInMinute;
    const wxArrayString tokens = SplitString(points, ",");
    // A trailing token without its partner is left out.
    for (size_t i = 1; i < tokens.size(); i += 2) {
        const long minute = numbertext::LeadingInt(tokens[i - 1]);
        const bool mark = tokens[i] == wxS("i");
        // The fraction becomes a percentage, so 0.9 is drawn at 90.
        entries.push_back({minute, mark, mark ? 0.0 : numbertext::LeadingDouble(tokens[i]) * 100.0});
        if (!mark)
            ++readingsInMinute[minute];
    }

    BatteryPlot plot;
    const double intervalMinutes = intervalSeconds > 0 ? intervalSeconds / 60.0 : 0.0;
    long lastMinute = 0;
    int indexInMinute = 0;
    for (const Entry& entry : entries) {
        // Compared with the minute of the last reading only; marks never change lastMinute.
        const bool sameMinute = !plot.readings.empty() && entry.minute == lastMinute;
        if (entry.mark) {
            // A mark before any reading reaches from the axis to the axis.
            plot.marks.push_back({sameMinute ? plot.readings.back().x : static_cast<double>(entry.minute),
                                  plot.readings.empty() ? 0.0 : plot.readings.back().y});
            continue;
        }
        indexInMinute = sameMinute ? indexInMinute + 1 : 0;
        lastMinute = entry.minute;
        // readingsInMinute counts at least this reading, so the division is never by zero.
        const double share = static_cast<double>(indexInMinute) / readingsInMinute[entry.minute];
        // Example: at a 15 s interval (0.25 min), three readings in minute 5 get offsets min(0,
        // 0), min(0.25, 0.33) and min(0.5, 0.67), giving x = 5, 5.25 and 5.5. At 30 s the shares
        // win, and the readings lie at 5, 5.33 and 5.67.
        const double offset = intervalMinutes > 0 ? std::min(indexInMinute * intervalMinutes, share) : share;
        plot.readings.push_back({entry.minute + offset, entry.y});
    }
    return plot;
}

double BatteryChart::XRange() const
{
    // A run whose readings all lie at 0 still gets an axis to stand on.
    const double xMax = plot_.XMax();
    return xMax > 0 ? xMax : 1.0;
}

wxPoint2DDouble BatteryChart::ToImage(double x, double y) const
{
    // GetBottom is the area's last pixel row, so the baseline is one row below it. y 0 maps to 228
    // and kYMax to 30; x 0 maps to 60 and XRange to 482.
    return wxPoint2DDouble(kPlotArea.GetLeft() + x / XRange() * kPlotArea.GetWidth(),
                           kPlotArea.GetBottom() + 1 - y / kYMax * kPlotArea.GetHeight());
}

wxImage BatteryChart::Draw(const wxColour& background) const
{
    ChartCanvas canvas(kWidth, kHeight, background);
    wxGraphicsContext& gc = canvas.Context();
    const double left = kPlotArea.GetLeft();
    const double right = kPlotArea.GetRight() + 1;
    const double top = kPlotArea.GetTop();
    const double bottom = kPlotArea.GetBottom() + 1;
    const wxPen axisPen(*wxBLACK, 1);

    // Scales: ticks and numbers below and left of the plot area.
    canvas.DrawLine(left, bottom, right, bottom, axisPen);
    canvas.DrawLine(left, top, left, bottom, axisPen);
    const double xStep = ChartCanvas::TickStep(XRange(), 8);
    // The xStep/1000 slack keeps the last tick at XRange despite rounding in the repeated sums.
    for (double x = 0; x <= XRange() + xStep / 1000; x += xStep) {
        const wxPoint2DDouble at = ToImage(x, 0);
        canvas.DrawLine(at.m_x, bottom, at.m_x, bottom + 4, axisPen);
        // Steps below one minute need one decimal, or ticks 0.5 apart would print alike.
        canvas.DrawText(numbertext::Fixed(x, xStep < 1 ? 1 : 0), at.m_x, bottom + 6, ChartCanvas::Anchor::kTopCentre);
    }
    // kYMax is 105, so the last y tick is 100 and the small space above it stays unlabelled.
    for (double y = 0; y <= kYMax; y += 20) {
        const wxPoint2DDouble at = ToImage(0, y);
        canvas.DrawLine(left - 4, at.m_y, left, at.m_y, axisPen);
        canvas.DrawText(numbertext::Fixed(y, 0), left - 6, at.m_y, ChartCanvas::Anchor::kRightMiddle);
    }
    canvas.DrawText("Time (minutes)", (left + right) / 2, bottom + 8 + canvas.TextHeight(),
                    ChartCanvas::Anchor::kTopCentre);
    canvas.DrawVerticalText("Battery Charge (%)", left - 50 + canvas.TextHeight() / 2, (top + bottom) / 2);

    // The series stay inside the plot area; the marks lie under the line.
    gc.Clip(left, top, right - left, bottom - top);
    wxPen markPen(*wxBLACK, 1, wxPENSTYLE_DOT);
    // The marks are drawn before the line, so the line lies over them.
    for (const BatteryPlot::Point& mark : plot_.marks) {
        const wxPoint2DDouble from = ToImage(mark.x, 0);
        const wxPoint2DDouble to = ToImage(mark.x, mark.y);
        canvas.DrawLine(from.m_x, from.m_y, to.m_x, to.m_y, markPen);
    }
    if (!plot_.readings.empty()) {
        wxGraphicsPath line = gc.CreatePath();
        const wxPoint2DDouble first = ToImage(plot_.readings.front().x, plot_.readings.front().y);
        line.MoveToPoint(first);
        for (const BatteryPlot::Point& reading : plot_.readings)
            line.AddLineToPoint(ToImage(reading.x, reading.y));
        gc.SetPen(wxPen(kLineColour, 2));
        gc.StrokePath(line);
    }
    gc.ResetClip();
    return canvas.Finish();
}
