/*
 * Draws a bar chart into an image. Each label gets a blue bar for the tested value beside a red
 * bar for the calibration score, over a value axis with grid lines, and a two-entry legend sits at
 * the bottom. The constructor fixes the values to one per label. AxisMaximum sets the axis top,
 * which valueY uses to map every value to a y position. Draw lays out the legend, the label row
 * and the plot from the bottom up on a ChartCanvas and returns the result of Finish.
 */
#include "browser/report/ScoreChart.h"

#include "browser/report/ChartCanvas.h"
#include "core/NumberText.h"

#include <algorithm>

const wxColour ScoreChart::kThisSystemColour(0, 112, 192);
const wxColour ScoreChart::kCalibrationColour(192, 0, 0);

namespace {

// Pixels between the value axis's base and the bottom of the plot area.
constexpr double kAxisBaseMargin = 30;
constexpr double kLegendSymbol = 8;
constexpr double kLegendGap = 2;
constexpr double kLegendMargin = 2;

}  // namespace

ScoreChart::ScoreChart(const wxArrayString& labels, const std::vector<double>& values)
    : labels_(labels), values_(values)
{
    // Extra values are dropped and missing ones become 0, so values_[i] exists for every label
    // index Draw reads.
    values_.resize(labels_.size(), 0.0);
}

double ScoreChart::AxisMaximum() const
{
    double maximum = kCalibrationScore;
    for (double value : values_)
        maximum = std::max(maximum, value);
    // Values {1350, 0} give 1350, {600} gives 1000 and {12000} gives 10000. The result is never
    // below 1000, so valueY never divides by zero.
    return std::min(maximum, kAxisLimit);
}

double ScoreChart::CalibrationValue(size_t category) const
{
    return labels_[category].empty() ? 0.0 : kCalibrationScore;
}

wxImage ScoreChart::Draw(int width, int height, int categoryMargin) const
{
    const wxColour white(255, 255, 255);
    ChartCanvas canvas(width, height, white);
    wxGraphicsContext& gc = canvas.Context();
    const double textHeight = canvas.TextHeight();
    const double maximum = AxisMaximum();
    const wxPen axisPen(*wxBLACK, 1);

    // From the bottom: the legend, the category labels, then the plot.
    const double legendTop = height - kLegendMargin * 2 - textHeight;
    const double bottom = legendTop - textHeight - 8;
    const double top = textHeight;
    const double left = canvas.TextWidth(numbertext::Fixed(maximum, 0)) + 8;
    const double right = width - 4;
    const double base = bottom - kAxisBaseMargin;
    auto valueY = [&](double value) {
        // Values are clamped to the axis, so a value above the maximum draws a bar up to the top
        // and a negative one draws a bar of no height.
        return base - std::clamp(value, 0.0, maximum) / maximum * (base - top);
    };

    // The value axis with its grid.
    const wxPen gridPen(wxColour(192, 192, 192), 1);
    const double step = ChartCanvas::TickStep(maximum, 5);
    // The step/1000 slack keeps the top tick when repeated adding leaves value slightly above
    // maximum.
    for (double value = 0; value <= maximum + step / 1000; value += step) {
        const double y = valueY(value);
        canvas.DrawLine(left, y, right, y, gridPen);
        canvas.DrawLine(left - 4, y, left, y, axisPen);
        canvas.DrawText(numbertext::Fixed(value, 0), left - 6, y, ChartCanvas::Anchor::kRightMiddle);
    }
    canvas.DrawLine(left, top, left, bottom, axisPen);
    canvas.DrawLine(left, bottom, right, bottom, axisPen);

    // The categories share what the axis margin leaves of the width.
    const double start = left + categoryMargin;
    // With two labels and 200 pixels after the margin, each band is 100 pixels wide and the
    // centres lie 50 and 150 pixels past start.
    const double band = labels_.empty() ? 0 : (right - start) / labels_.size();
    gc.SetPen(*wxTRANSPARENT_PEN);
    for (size_t i = 0; i < labels_.size(); ++i) {
        const double centre = start + band * (i + 0.5);
        // The tested bar ends at the band's centre and the calibration bar starts there, so the
        // two bars of a pair touch at the centre.
        const struct {
            double value;
            const wxColour& colour;
            double x;
        } bars[] = {
            {values_[i], kThisSystemColour, centre - kBarWidth},
            {CalibrationValue(i), kCalibrationColour, centre},
        };
        for (const auto& bar : bars) {
            const double y = valueY(bar.value);
            gc.SetBrush(wxBrush(bar.colour));
            gc.DrawRectangle(bar.x, y, kBarWidth, base - y);
        }
        canvas.DrawText(labels_[i], centre, bottom + 4, ChartCanvas::Anchor::kTopCentre);
    }

    // The legend, centred at the bottom.
    const struct {
        const char* name;
        const wxColour& colour;
    } series[] = {{"This System", kThisSystemColour}, {"Calibration", kCalibrationColour}};
    double legendWidth = 0;
    for (const auto& entry : series)
        legendWidth += kLegendMargin + kLegendSymbol + kLegendGap + canvas.TextWidth(entry.name) + kLegendMargin;
    double x = (width - legendWidth) / 2;
    const double y = legendTop + kLegendMargin;
    for (const auto& entry : series) {
        x += kLegendMargin;
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(entry.colour));
        gc.DrawRectangle(x, y + (textHeight - kLegendSymbol) / 2, kLegendSymbol, kLegendSymbol);
        x += kLegendSymbol + kLegendGap;
        canvas.DrawText(entry.name, x, y, ChartCanvas::Anchor::kTopLeft);
        x += canvas.TextWidth(entry.name) + kLegendMargin;
    }
    return canvas.Finish();
}
