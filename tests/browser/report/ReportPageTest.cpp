/*
 * Builds the whole report page from a finished run with a recording chart builder, parses the
 * markup back and checks it with XPath expressions that find tables by position. The second table
 * holds the run facts, the third the scores or the error, the fourth the charts, and later ones
 * the system comparison and the disclaimers. Each test changes the run, the label set or the print
 * flag before calling Build, because Build reads them only then. The header image test replaces
 * the process-wide system object and clears it at the end.
 */
#include "browser/report/ReportMarkup.h"
#include "browser/report/ReportPage.h"
#include "core/Xml2Document.h"
#include "platform/FakeSystem.h"
#include "tests/browser/report/ReportTestSupport.h"
#include "tests/support/ScopedEnv.h"

namespace {

using namespace reporttest;

// Chart files named after their chart; the calls are recorded.
class FakeCharts : public ReportCharts {
public:
    // Counts the requests for a battery chart. Zero means the page chose to draw none.
    int batteryCharts = 0;
    // Holds the values of the last score chart request, and stays empty when no score chart is
    // made.
    std::vector<double> scoreValues;

    wxString BuildBatteryChart(const ResultsFile&, const wxColour&) override
    {
        ++batteryCharts;
        return "/charts/battery.png";
    }
    wxString BuildScoreChart(const wxArrayString&, const std::vector<double>& values, int, int, int) override
    {
        scoreValues = values;
        return "/charts/score.png";
    }
};

const wxString kNbsp(reportmarkup::kNonBreakingSpace);

class ReportPageTest : public ::testing::Test {
protected:
    // Builds the page and parses it again for the checks.
    void Build(const ResultsFile& results, bool print = false)
    {
        // A new page object is made on each call, so one test can build twice, as the short-run
        // test does. text_ keeps the latest markup.
        ReportPage page(results, system_, *labels_, charts_);
        text_ = page.Build(wxColour(0xF0, 0xF0, 0xF0), print);
        ASSERT_TRUE(page_.LoadFromString(text_, false)) << text_;
    }
    wxString Content(const wxString& path) const { return page_.GetNodeContent(path); }
    size_t Count(const wxString& path) const { return page_.SelectNodes(path).GetCount(); }
    // The run-facts value of the row with that label.
    wxString Fact(const wxString& label) const
    {
        // The label goes between single quotes in the expression, so a label that holds a quote
        // cannot match. The value is the second cell of that row in the second table.
        return Content("/html/body/table[2]/tbody/tr[td[1]='" + label + "']/td[2]");
    }

    FakeSystemQueries system_;
    std::unique_ptr<ReportLabels> labels_ = std::make_unique<EnglishLabels>();
    FakeCharts charts_;
    wxString text_;
    Xml2Document page_;
};

TEST_F(ReportPageTest, ValidRunShowsItsFactsScoresRatingAndBatteryLife)
{
    auto results = FinishedRun({812.5, 0.0, 400.0});
    // This result for Web in iteration 1 never gets a score, so the page has to show how it prints
    // a missing score.
    auto missing = std::make_unique<ResultItem>();
    missing->SetName("Web");
    missing->SetIteration(1);
    results->AddResultItem(std::move(missing));
    Build(*results);

    EXPECT_EQ("Vantreo Tidewell 2014 Results", Content("/html/head/title"));
    EXPECT_EQ("#F0F0F0", page_.SelectNode("/html/body").GetAttribute("bgcolor"));
    EXPECT_EQ("Lab Bench", Fact("Project name"));
    // The scenario value keeps a trailing blank.
    EXPECT_EQ("Office Productivity ", Fact("Scenario"));
    EXPECT_EQ("2014-01-02 19:45:12", Fact("Completion date"));
    EXPECT_EQ("3", Fact("Iterations"));
    EXPECT_EQ("True", Fact("System conditioning"));
    EXPECT_EQ("False", Fact("Process Idle task"));
    EXPECT_EQ(0u, Count("/html/body/table[2]/tbody/tr[td[1]='Debug']"));

    // Header row and one row per iteration; the figures span them all.
    const wxString scores = "/html/body/table[3]/tbody/tr";
    ASSERT_EQ(4u, Count(scores));
    EXPECT_EQ(kNbsp + kNbsp + "Iteration" + kNbsp + kNbsp + "1" + kNbsp, Content(scores + "[2]/td[1]"));
    // 812.5 is shown rounded up as 813.
    EXPECT_EQ("813", Content(scores + "[2]/td[2]"));
    EXPECT_EQ("N/A", Content(scores + "[2]/td[3]"));  // the missing score of "Web"
    EXPECT_EQ("0", Content(scores + "[3]/td[2]"));
    // (812.5 + 0 + 400) / 3 = 404.17, shown as 404.
    EXPECT_EQ("404", Content(scores + "[2]/td[4]/font/b"));  // the mean rating, rounded
    // The battery life of 345.6 minutes rounds to 346.
    EXPECT_EQ("346 minutes", Content(scores + "[2]/td[5]/font/b"));
    // The battery cell spans all three iteration rows, which is why the third row has only three
    // cells of its own.
    EXPECT_EQ("3", page_.SelectNode(scores + "[2]/td[5]").GetAttribute("rowspan"));
    EXPECT_EQ("7", page_.SelectNode(scores + "[2]/td[5]/font").GetAttribute("size"));
    EXPECT_EQ(3u, Count(scores + "[3]/td"));

    // The charts: the battery chart and the rating beside the calibration bar.
    EXPECT_EQ(1, charts_.batteryCharts);
    ASSERT_EQ(2u, charts_.scoreValues.size());
    // The score chart is given the unrounded mean plus a half, 404.1667 + 0.5, not the 404 shown
    // in the table.
    EXPECT_NEAR(404.1667 + 0.5, charts_.scoreValues[0], 1e-3);
    EXPECT_EQ("/charts/battery.png", page_.SelectNode("/html/body/table[4]//img[1]").GetAttribute("src"));
    // On screen the battery chart is 288 high. The print form uses 260.
    EXPECT_EQ("288", page_.SelectNode("/html/body/table[4]//td[1]/img").GetAttribute("height"));
    EXPECT_EQ("/charts/score.png", page_.SelectNode("/html/body/table[4]//td[2]/img").GetAttribute("src"));

    // The comparison table, the calibration note and the disclaimers follow.
    EXPECT_EQ("Fake CPU", Content("/html/body/table[5]/tbody[2]/tr[td[1]='CPU']/td[2]"));
    // A run with scores has seven tables. A run without scores has five.
    EXPECT_EQ(7u, Count("/html/body/table"));
    EXPECT_EQ("Vantreo" + wxString(reportmarkup::kRegisteredSign) + " LEGAL DISCLAIMERS",
              Content("/html/body/table[7]/tbody/tr[1]/td/b"));
}

TEST_F(ReportPageTest, LabelsComeInTheChosenLanguage)
{
    labels_ = std::make_unique<GermanLabels>();
    auto results = FinishedRun({500});
    results->SetProcessIdleTask(true);
    Build(*results);
    EXPECT_EQ("Lab Bench", Fact("Name des Projekts"));
    // The Scenario label has no German entry, so it stays in English. The value is translated and
    // keeps its trailing blank.
    EXPECT_EQ(wxString::FromUTF8("B\xC3\xBCro-Software "), Fact("Scenario"));
    EXPECT_EQ("wahr", Fact("Process Idle task"));
    EXPECT_EQ("Akkulaufzeit", Content("/html/body/table[3]/tbody/tr[1]/td[4]/b"));
}

TEST_F(ReportPageTest, OnlyTheExactOfficeScenarioNameCountsAsOfficeProductivity)
{
    auto results = FinishedRun({500});
    // Any spelling other than the exact name, even one that differs only in case, is reported as
    // Media Creation.
    results->SetScenarioSelected("office productivity");
    Build(*results);
    EXPECT_EQ("Media Creation ", Fact("Scenario"));
}

TEST_F(ReportPageTest, DebugRunsSayTheirResultsAreNotForPublication)
{
    auto results = FinishedRun({500});
    results->SetDebug(true);
    Build(*results);
    EXPECT_EQ("True - Results are not valid for publication", Fact("Debug"));
    // The debug row comes last among the run facts.
    EXPECT_EQ("Debug", Content("/html/body/table[2]/tbody/tr[last()]/td[1]"));
}

TEST_F(ReportPageTest, FailedRunsShowTheirErrorInRedInPlaceOfTheScores)
{
    const wxString incomplete =
        "The run ended before it was complete; its result holds only what was recorded until then.";
    struct Case {
        bool valid;
        int errorCode;
        const char* message;
        std::vector<wxString> reasons;  // the lines below the message
        size_t gaps;                    // "p" elements before the charts
    };
    // An invalid run shows the general message with the incomplete-run line below it, and adds the
    // coded error line only when the code is nonzero. A valid run with an error code puts the
    // coded error into the message itself, has no lines below it, and has one gap fewer before the
    // charts.
    const Case cases[] = {
        {false, 0, "Error: Invalid FDR.", {incomplete}, 3},
        {false, 2012, "Error: Invalid FDR.", {incomplete, "Error 2012: Timed out"}, 3},
        {true, 3001, "Error 3001: Timed out", {}, 2},
    };
    for (const Case& c : cases) {
        auto results = FinishedRun({500});
        results->SetValid(c.valid);
        results->SetErrorCode(c.errorCode);
        results->SetErrorMessage("Timed out");
        Build(*results);
        EXPECT_EQ(c.message, Content("/html/body/table[3]/tbody/tr/td/b/font"));
        EXPECT_EQ("red", page_.SelectNode("/html/body/table[3]/tbody/tr/td/b/font").GetAttribute("color"));
        const Xml2NodeList lines = page_.SelectNodes("/html/body/table[3]/tbody/tr/td/font");
        ASSERT_EQ(lines.GetCount(), c.reasons.size()) << c.message;
        for (size_t i = 0; i < lines.GetCount(); ++i) {
            EXPECT_EQ(lines[i].GetContent(), c.reasons[i]);
            EXPECT_EQ(lines[i].GetAttribute("color"), "red");
        }
        EXPECT_EQ(c.reasons.size(), Count("/html/body/table[3]/tbody/tr/td/br")) << "one reason a line";
        EXPECT_EQ("0", page_.SelectNode("/html/body/table[3]").GetAttribute("border"));
        // A run with scores still shows its charts.
        EXPECT_EQ("false", page_.SelectNode("/html/body/table[4]").GetAttribute("IsBroken"));
        // Counts the p elements at body level that come before the chart table, which is the gap
        // between the error block and the charts.
        EXPECT_EQ(c.gaps, Count("/html/body/p[following-sibling::table[@IsBroken]]")) << c.message;
    }
}

TEST_F(ReportPageTest, RunsWithoutScoresHaveNeitherScoreTableNorCharts)
{
    auto results = FinishedRun({});
    Build(*results);
    // Without scores, the score table and the chart table are both left out, which leaves five
    // tables.
    EXPECT_EQ(5u, Count("/html/body/table"));
    EXPECT_EQ(0u, Count("/html/body/table[@IsBroken]"));
    EXPECT_EQ(0, charts_.batteryCharts);
    EXPECT_TRUE(charts_.scoreValues.empty());
}

TEST_F(ReportPageTest, ShortRunsArePaddedWith37LineBreaks)
{
    auto shortRun = FinishedRun(std::vector<double>(19, 500));
    Build(*shortRun);
    const size_t padded = Count("/html/body/br");
    auto longRun = FinishedRun(std::vector<double>(20, 500));
    Build(*longRun);
    // The two runs differ only by one iteration, so the 37 extra line breaks at body level are
    // padding that only the 19-iteration run gets.
    EXPECT_EQ(37u, padded - Count("/html/body/br"));
}

TEST_F(ReportPageTest, ZeroBatteryLifeShowsNotAvailableAndDrawsNoBatteryChart)
{
    auto results = FinishedRun({500});
    results->SetBatteryLife(0);
    Build(*results);
    // When the battery life is zero, both the score table's battery cell and the place of the
    // battery chart show N/A.
    EXPECT_EQ("N/A", Content("/html/body/table[3]/tbody/tr[2]/td[4]/font/b"));
    EXPECT_EQ("N/A", Content("/html/body/table[4]/tbody/tr[2]/td[1]/font/b"));
    EXPECT_EQ(0, charts_.batteryCharts);
}

TEST_F(ReportPageTest, PrintFormUsesTheRegisteredMarkInLettersAndSmallerFigures)
{
    auto results = FinishedRun({500});
    Build(*results, true);
    // The print form writes no numeric entity for the registered sign. It spells the sign as (R).
    EXPECT_EQ(wxNOT_FOUND, text_.Find("&#xAE;"));
    EXPECT_EQ("Vantreo(R) LEGAL DISCLAIMERS", Content("/html/body/table[7]/tbody/tr[1]/td/b"));
    EXPECT_EQ("5", page_.SelectNode("/html/body/table[3]/tbody/tr[2]/td[3]/font").GetAttribute("size"));
    EXPECT_EQ("260", page_.SelectNode("/html/body/table[4]//td[1]/img").GetAttribute("height"));
    EXPECT_EQ("100", page_.SelectNode("/html/body/table[4]//td[2]/img").GetAttribute("width"));
}

TEST(ReportHeaderImageTest, FollowsTheLanguageBelowTheInstallation)
{
    testsupport::ScopedEnv benchmarkDir("BENCHMARK_DIR", "/opt/tidewell");
    struct Case {
        int language;
        const char* path;
    };
    // The language picks the folder below Images, and Chinese maps to zr-hans.
    for (const Case& c : {Case{platform::kLanguageGerman, "/opt/tidewell/Images/de/Results.png"},
                          Case{platform::kLanguageChinese, "/opt/tidewell/Images/zr-hans/Results.png"},
                          Case{platform::kLanguageEnglish, "/opt/tidewell/Images/en/Results.png"}}) {
        auto system = std::make_unique<platform::FakeSystem>();
        system->language = c.language;
        platform::InstallSystem(std::move(system));
        EXPECT_EQ(c.path, ReportPage::HeaderImagePath());
    }
    // Clears the installed fake so its language does not carry over into later tests.
    platform::InstallSystem(nullptr);
}

}  // namespace
