#include "browser/report/BatteryChart.h"
#include "browser/report/ChartFiles.h"
#include "browser/report/ScoreChart.h"
#include "tests/browser/report/ReportTestSupport.h"
#include "tests/browser/support/FileMadeIn.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <wx/filesys.h>

#include <memory>
#include <set>

namespace {

wxColour PixelAt(const wxImage& image, double x, double y)
{
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    return wxColour(image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py));
}

// The rows of one column above the legend that have exactly the colour.
int RowsOfColour(const wxImage& image, int x, const wxColour& colour)
{
    const int legendHeight = 30;
    int rows = 0;
    for (int y = 0; y < image.GetHeight() - legendHeight; ++y)
        rows += PixelAt(image, x, y) == colour ? 1 : 0;
    return rows;
}

// The first column of the image that has the colour somewhere; -1 for none.
int FirstColumnOf(const wxImage& image, const wxColour& colour)
{
    for (int x = 0; x < image.GetWidth(); ++x) {
        if (RowsOfColour(image, x, colour) > 0)
            return x;
    }
    return -1;
}

TEST(BatteryChartImageTest, DrawsTheChargeLineInBlueOverItsBackground)
{
    const BatteryPlot plot = BatteryPlot::FromPoints("0,1.00,60,0.50,60,i,120,0.07", 60);
    const BatteryChart chart(plot);
    const wxImage image = chart.Draw(wxColour(255, 255, 255));
    ASSERT_EQ(BatteryChart::kWidth, image.GetWidth());
    ASSERT_EQ(BatteryChart::kHeight, image.GetHeight());

    // Half-way along each segment of the line.
    for (const auto& [x, y] : {std::pair{30.0, 75.0}, std::pair{90.0, 28.5}}) {
        const wxPoint2DDouble at = chart.ToImage(x, y);
        EXPECT_EQ(BatteryChart::kLineColour, PixelAt(image, at.m_x, at.m_y)) << x;
    }
    // The iteration mark is dark, the plot around it the background.
    const wxPoint2DDouble mark = chart.ToImage(60, 20);
    int dark = 0;
    for (int dy = -3; dy <= 3; ++dy)
        dark += PixelAt(image, mark.m_x, mark.m_y + dy).Red() < 128 ? 1 : 0;
    EXPECT_GT(dark, 0);
    EXPECT_EQ(wxColour(255, 255, 255), PixelAt(image, chart.ToImage(100, 90).m_x, chart.ToImage(100, 90).m_y));
    // The scale's numbers are left of the plot area.
    int inked = 0;
    for (int y = BatteryChart::kPlotArea.GetTop(); y < BatteryChart::kPlotArea.GetBottom(); ++y)
        for (int x = 20; x < BatteryChart::kPlotArea.GetLeft() - 6; ++x)
            inked += PixelAt(image, x, y).Red() < 128 ? 1 : 0;
    EXPECT_GT(inked, 20);
}

TEST(ScoreChartImageTest, BarsStandSideBySideInProportionToTheirScores)
{
    wxArrayString labels;
    labels.Add("Overall Rating");
    labels.Add(wxString());
    const wxImage image = ScoreChart(labels, {500.5, 0}).Draw(175, 300, 50);
    ASSERT_EQ(175, image.GetWidth());

    const int thisSystem = FirstColumnOf(image, ScoreChart::kThisSystemColour);
    const int calibration = FirstColumnOf(image, ScoreChart::kCalibrationColour);
    ASSERT_GE(thisSystem, 0);
    ASSERT_GE(calibration, 0);
    // The tested system's bar first, the calibration bar right beside it.
    EXPECT_NEAR(ScoreChart::kBarWidth, calibration - thisSystem, 1);
    // Half the calibration score is half its height.
    const double thisHeight = RowsOfColour(image, thisSystem + ScoreChart::kBarWidth / 2,
                                           ScoreChart::kThisSystemColour);
    const double calibrationHeight = RowsOfColour(image, calibration + ScoreChart::kBarWidth / 2,
                                                  ScoreChart::kCalibrationColour);
    EXPECT_NEAR(0.5005, thisHeight / calibrationHeight, 0.02);
}

// The chart images as the page's readers (the window's view, the PDF's
// renderer) open them; no image when the name opens nothing.
wxImage OpenChart(const wxString& name)
{
    wxFileSystem files;
    const std::unique_ptr<wxFSFile> file(files.OpenFile(name));
    wxImage image;
    if (file)
        image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_PNG);
    return image;
}

TEST(ChartFilesTest, ChartsNeedNoTemporaryFileAndGoWhenTheirPageDoes)
{
    // A full temporary folder lost the charts; one that is watched shows
    // whether they need it at all.
    const testsupport::TempFolder temporary;
    const testsupport::ScopedEnv temporaryFolder("TMPDIR", temporary.Path());
    const browsertest::FileMadeIn made(temporary.Path());
    auto results = reporttest::FinishedRun({500});
    wxArrayString labels;
    labels.Add("Overall Rating");
    wxString battery, score, earlier;
    ChartFiles other;
    {
        ChartFiles charts;
        earlier = charts.BuildBatteryChart(*results, wxColour(255, 255, 255));
        charts.RemoveFiles();
        EXPECT_FALSE(OpenChart(earlier).IsOk()) << "removed when told";

        battery = charts.BuildBatteryChart(*results, wxColour(255, 255, 255));
        score = charts.BuildScoreChart(labels, {500.5}, 175, 300, 50);
        const wxImage batteryImage = OpenChart(battery);
        ASSERT_TRUE(batteryImage.IsOk()) << battery;
        EXPECT_EQ(BatteryChart::kWidth, batteryImage.GetWidth());
        const wxImage scoreImage = OpenChart(score);
        ASSERT_TRUE(scoreImage.IsOk()) << score;
        EXPECT_EQ(300, scoreImage.GetHeight());
        // Each chart has a name of its own, also beside another report's.
        const wxString another = other.BuildScoreChart(labels, {700}, 175, 300, 50);
        EXPECT_EQ((std::set<wxString>{earlier, battery, score, another}).size(), 4u);
        EXPECT_TRUE(OpenChart(another).IsOk());
    }
    EXPECT_FALSE(OpenChart(battery).IsOk());
    EXPECT_FALSE(OpenChart(score).IsOk());
    EXPECT_FALSE(made.Any());
}

}  // namespace
