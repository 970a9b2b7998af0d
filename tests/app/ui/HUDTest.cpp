// The heads-up display: what its lines and its battery gauge show, and how it
// slides.
#include "app/BatteryIndicator.h"
#include "app/HUD.h"
#include "platform/FakeSystem.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>

namespace {

// Each test starts with an English fake system. The HUD is built lazily by Hud(), so a test can
// call UseLanguage first and get a HUD in another language, as the German test does.
class HUDTest : public ::testing::Test {
protected:
    void SetUp() override { UseLanguage(platform::kLanguageEnglish); }

    // Only the frame is destroyed, because the HUD was built with it as parent. The pump lets the
    // deferred deletion run before the fake system is removed.
    void TearDown() override
    {
        if (main_)
            main_->Destroy();
        testsupport::PumpFor(10);
        platform::InstallSystem(nullptr);
    }

    // This replaces the installed system. It changes the HUD's language only if called before the
    // first Hud().
    void UseLanguage(int language)
    {
        auto system = std::make_unique<platform::FakeSystem>();
        system->language = language;
        platform::InstallSystem(std::move(system));
    }

    // The HUD is built in the language in use when it is first asked for.
    HUD& Hud()
    {
        if (!hud_) {
            main_ = new wxFrame(nullptr, wxID_ANY, "main");
            hud_ = new HUD(main_);
        }
        return *hud_;
    }

    wxFrame* main_ = nullptr;
    HUD* hud_ = nullptr;
};

// The cases sit on either side of each change: 0.26 is green and 0.25 yellow, 0.14 is yellow and
// 0.13 red. The extremes are 46 rows full and 0 rows empty.
TEST_F(HUDTest, GaugeFillFollowsTheChargeThresholds)
{
    const wxColour green(40, 198, 66), yellow(236, 251, 95), red(234, 37, 4);
    struct Case {
        double charge;
        int height;
        wxColour colour;
    };
    for (const Case& c : {Case{0.26, 12, green}, Case{0.25, 12, yellow}, Case{0.14, 6, yellow},
                          Case{0.13, 6, red}, Case{1.0, 46, green}, Case{0.0, 0, red}}) {
        EXPECT_EQ(wxCustomBatteryIndciator::FillHeight(c.charge), c.height) << c.charge;
        EXPECT_EQ(wxCustomBatteryIndciator::FillColour(c.charge), c.colour) << c.charge;
    }
}

// Reads the gauge as it is drawn: the fill is the run of the fill colour in
// the column x = 6 from the bottom of the cell up; the outline's bottom row
// (y = 56) and the terminal (y = 5 and 6) are white.
TEST_F(HUDTest, TheDrawnGaugeShowsTheWholeCellWithAFillOfTheChargesHeightAndColour)
{
    const wxColour green(40, 198, 66), yellow(236, 251, 95), red(234, 37, 4);
    struct Case {
        double charge;
        int height;
        wxColour colour;
    };
    // The same HUD is reused, so each SetBattery call redraws over the previous charge.
    for (const Case& c : {Case{0.26, 12, green}, Case{0.25, 12, yellow}, Case{0.13, 6, red}, Case{1.0, 46, green}}) {
        Hud().SetBattery(c.charge, false);
        const wxImage drawn = Hud().GetGauge().GetDrawnBitmap().ConvertToImage();
        // These bounds cover every pixel read below: x from 0 to 13 and y up to 56.
        ASSERT_GE(drawn.GetWidth(), 14);
        ASSERT_GE(drawn.GetHeight(), 57);
        const auto at = [&](int x, int y) {
            return wxColour(drawn.GetRed(x, y), drawn.GetGreen(x, y), drawn.GetBlue(x, y));
        };
        for (int x = 0; x < 14; ++x)
            EXPECT_EQ(at(x, 56), *wxWHITE) << "outline bottom row, x " << x << ", charge " << c.charge;
        for (int x = 4; x <= 10; ++x) {
            EXPECT_EQ(at(x, 5), *wxWHITE) << "terminal, x " << x;
            EXPECT_EQ(at(x, 6), *wxWHITE) << "terminal, x " << x;
        }
        // The run is counted upward from y = 54, just above the outline's bottom row. The cap of
        // 50 stops the loop if the whole column has the fill colour.
        int filled = 0;
        while (filled < 50 && at(6, 54 - filled) == c.colour)
            ++filled;
        EXPECT_EQ(filled, c.height) << "charge " << c.charge;
        // The loop already stops on a different colour, so this fails only when the cap of 50 was
        // reached.
        EXPECT_NE(at(6, 54 - filled), c.colour) << "charge " << c.charge;
    }
}

// Any sibling whose rows overlap the gauge's rows and which is not wholly to its left must begin
// at least 4 pixels right of the gauge's right edge. For example, with the gauge's right edge at x
// 60, a line beside it must start at x 64 or later.
TEST_F(HUDTest, TheGaugeStandsClearOfTheLinesBesideIt)
{
    const wxRect gauge = Hud().GetGauge().GetRect();
    for (const wxWindow* child : Hud().GetChildren()) {
        const wxRect rect = child->GetRect();
        // Skipped: the gauge itself, children entirely above or below it, and children entirely to
        // its left.
        if (child == &Hud().GetGauge() || rect.GetBottom() < gauge.GetTop() || rect.GetTop() > gauge.GetBottom() ||
            rect.GetRight() < gauge.GetLeft())
            continue;
        EXPECT_GE(rect.GetLeft(), gauge.GetRight() + 4) << child->GetLabel();
    }
}

// 1.7 is clamped to 1.0 and -0.2 to 0.0. The plugged flag is stored as given in each call.
TEST_F(HUDTest, SetBatteryClampsTheChargeAndKeepsThePluggedFlag)
{
    Hud().SetBattery(1.7, true);
    EXPECT_EQ(Hud().GetGauge().GetCharge(), 1.0);
    EXPECT_TRUE(Hud().GetGauge().IsPlugged());
    Hud().SetBattery(-0.2, false);
    EXPECT_EQ(Hud().GetGauge().GetCharge(), 0.0);
    EXPECT_FALSE(Hud().GetGauge().IsPlugged());
}

// A negative estimate means unknown and shows a dash. 95.6 shows as 96, so the value is rounded
// rather than truncated. The performance label carries two spaces before its dash.
TEST_F(HUDTest, EstimatesShowADashForUnknownAndWholeNumbersOtherwise)
{
    Hud().SetEstimatedBattery(-1);
    EXPECT_EQ(Hud().GetShownText(HUD::kBattery), "Est Battery: -");
    Hud().SetEstimatedBattery(95.6);
    EXPECT_EQ(Hud().GetShownText(HUD::kBattery), "Est Battery: 96");
    Hud().SetEstimatedPerformance(-1);
    EXPECT_EQ(Hud().GetShownText(HUD::kPerformance), "Est Perf:  -");
}

// Going by these cases, the third argument adds " (debug)" and the fourth drops the "/total" part.
TEST_F(HUDTest, IterationShowsTheCountUnlessContinuousAndMarksDebugMode)
{
    Hud().SetIteration(2, 3, false, false);
    EXPECT_EQ(Hud().GetShownText(HUD::kIteration), "2/3");
    Hud().SetIteration(2, 3, false, true);
    EXPECT_EQ(Hud().GetShownText(HUD::kIteration), "2");
    Hud().SetIteration(2, 3, true, false);
    EXPECT_EQ(Hud().GetShownText(HUD::kIteration), "2/3 (debug)");
}

// 200 characters of W are too wide for the line. The shown text is a non-empty, shorter prefix of
// the name, so no ellipsis is appended. A status that fits is shown unchanged.
TEST_F(HUDTest, ALongProjectNameIsCutWithoutAMarkButKeptWhole)
{
    const wxString name = wxString('W', 200);
    Hud().SetProject(name);
    const wxString shown = Hud().GetShownText(HUD::kProject);
    EXPECT_FALSE(shown.empty());
    EXPECT_LT(shown.length(), name.length());
    EXPECT_TRUE(name.StartsWith(shown));
    Hud().SetStatus("Running Office Productivity");
    EXPECT_EQ(Hud().GetShownText(HUD::kStatus), "Running Office Productivity");
}

TEST_F(HUDTest, GermanScenarioNamesAreTranslatedUnlessTheyCarryARetrySuffix)
{
    // This must come before the first Hud() so the HUD is built in German.
    UseLanguage(platform::kLanguageGerman);
    Hud().SetScenario("Media Creation");
    EXPECT_EQ(Hud().GetShownText(HUD::kScenario), wxString::FromUTF8("Medienerstellung"));
    Hud().SetScenario("Media Creation (1 retry)");
    // A scenario name with a retry suffix is shown as given, untranslated.
    EXPECT_EQ(Hud().GetShownText(HUD::kScenario), "Media Creation (1 retry)");
    Hud().SetEstimatedBattery(-1);
    EXPECT_EQ(Hud().GetShownText(HUD::kBattery), "Batterie: -");
}

// On Show the tick interval is 1500 divided by the HUD's height in integer arithmetic; a height of
// 75 gives 20. It drops to 0 once the slide-in ends. SlideOut then hides the HUD. PumpUntil's
// result is asserted so a slide that never finishes fails the test instead of hanging it.
TEST_F(HUDTest, SlidesInFromAboveTheScreenAndOutAgain)
{
    HUD& hud = Hud();
    const int height = hud.GetSize().GetHeight();
    hud.Show(true);
    EXPECT_EQ(hud.GetTickInterval(), 1500 / height);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return hud.GetTickInterval() == 0; }));
    hud.SlideOut();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !hud.IsShown(); }));
}

}  // namespace
