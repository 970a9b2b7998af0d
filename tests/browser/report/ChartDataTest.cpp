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

TEST(BatteryPlotTest, ReadingsLieAtTheirMinutesForAnyInterval)
{
    const struct {
        const char* points;
        int interval;
        std::vector<PointText> readings;
        std::vector<PointText> marks;
    } cases[] = {
        // Every 15 seconds: four readings a minute, a quarter minute apart.
        {"0,1.00,0,0.99,0,0.98,0,0.97,1,0.96,1,0.95,1,i", 15,
         {{0, 100}, {0.25, 99}, {0.5, 98}, {0.75, 97}, {1, 96}, {1.25, 95}}, {{1.25, 95}}},
        // A last minute cut short keeps the interval's spacing.
        {"0,1.00,0,0.90,0,0.80", 5, {{0, 100}, {5.0 / 60, 90}, {10.0 / 60, 80}}, {}},
        // Readings delayed by a busy machine: more in a minute than the
        // interval allows are spread evenly over it.
        {"2,0.50,2,0.40,2,0.30,2,0.20", 30, {{2, 50}, {2.25, 40}, {2.5, 30}, {2.75, 20}}, {}},
        // Every two minutes: the minutes as they stand.
        {"0,0.80,2,0.60,2,i,4,0.40", 120, {{0, 80}, {2, 60}, {4, 40}}, {{2, 60}}},
        // An iteration's end in a minute without readings.
        {"0,1.00,3,i", 60, {{0, 100}}, {{3, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        const BatteryPlot plot = BatteryPlot::FromPoints(c.points, c.interval);
        ExpectPoints(plot.readings, c.readings);
        ExpectPoints(plot.marks, c.marks);
    }
}

TEST(BatteryPlotTest, EdgeCasesOfThePointList)
{
    // Above full charge, a number that is none, a trailing token alone.
    ExpectPoints(BatteryPlot::FromPoints("0,1.04,1,x,2", 120).readings, {{0, 104}, {1, 0}});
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
