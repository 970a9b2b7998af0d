#include "browser/report/BatteryChart.h"
#include "browser/report/ScoreChart.h"
#include "tests/browser/report/ReportTestSupport.h"

namespace {

struct PointText {
    double x, y;
};

void ExpectPoints(const std::vector<BatteryPlot::Point>& points, const std::vector<PointText>& expected)
{
    ASSERT_EQ(expected.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(expected[i].x, points[i].x) << i;
        EXPECT_DOUBLE_EQ(expected[i].y, points[i].y) << i;
    }
}

TEST(BatteryPlotTest, ReadsChargeReadingsAndIterationMarks)
{
    const BatteryPlot plot = BatteryPlot::FromPoints("0,1.00,60,0.50,60,i,120,0.07", 60);
    ExpectPoints(plot.readings, {{0, 100}, {60, 50}, {120, 7}});
    ExpectPoints(plot.marks, {{60, 50}});
    EXPECT_DOUBLE_EQ(120, plot.XMax());
}

TEST(BatteryPlotTest, EdgeCasesOfThePointList)
{
    // Intervals below a minute put every point at 0.
    ExpectPoints(BatteryPlot::FromPoints("0,1.00,5,0.90", 30).readings, {{0, 100}, {0, 90}});
    // Above full charge, a number that is none, a trailing token alone.
    ExpectPoints(BatteryPlot::FromPoints("0,1.04,1,x,2", 120).readings, {{0, 104}, {2, 0}});
    // A mark before any reading stays on the axis.
    const BatteryPlot early = BatteryPlot::FromPoints("3,i", 60);
    ExpectPoints(early.marks, {{3, 0}});
    EXPECT_DOUBLE_EQ(0, early.XMax());
    EXPECT_TRUE(BatteryPlot::FromPoints("", 60).readings.empty());
}

TEST(ScoreChartTest, AxisCoversTheCalibrationScoreAndStopsAtTheLimit)
{
    wxArrayString labels;
    labels.Add("Overall Rating");
    labels.Add(wxString());
    EXPECT_DOUBLE_EQ(1000, ScoreChart(labels, {700.5, 0}).AxisMaximum());
    EXPECT_DOUBLE_EQ(4321, ScoreChart(labels, {4321, 0}).AxisMaximum());
    EXPECT_DOUBLE_EQ(10000, ScoreChart(labels, {12346.1, 0}).AxisMaximum());
    const ScoreChart chart(labels, {700.5, 0});
    EXPECT_DOUBLE_EQ(1000, chart.CalibrationValue(0));
    EXPECT_DOUBLE_EQ(0, chart.CalibrationValue(1));
}

}  // namespace
