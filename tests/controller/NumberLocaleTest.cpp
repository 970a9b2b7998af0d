/*
 * Checks that the state file and the results file write and read numbers with a decimal point
 * while the C locale uses a decimal comma. The fixture lays a comma locale over a fresh
 * installation and skips the test if no such locale can be made. The test saves a ControllerState
 * and a ResultsFile, looks for the expected text in each, and reads both back.
 */
#include "controller/ControllerState.h"
#include "controller/ResultsFile.h"
#include "tests/controller/ControllerTestSupport.h"
#include "tests/support/CommaLocale.h"

#include <wx/filename.h>

#include <clocale>

namespace {

using controllertest::InstallationTest;

class CommaLocaleTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (!m_locale.IsActive())
            GTEST_SKIP() << "no locale with a decimal comma can be made here";
        // Confirms the C library really switched, so a passing test has actually run under a
        // comma.
        ASSERT_EQ(',', *std::localeconv()->decimal_point);
    }

    // Kept as a member so the comma locale stays in force through the test body.
    testsupport::CommaLocale m_locale;
};

TEST_F(CommaLocaleTest, NumbersAreWrittenAndReadWithADecimalPoint)
{
    ControllerState state;
    state.SetBatteryThreshold(0.07);
    state.SetIdleMult(2.5);
    ASSERT_TRUE(state.Save(ControllerState::GetStateFileName()));
    const wxString stateText = ReadFile(ControllerState::GetStateFileName());
    // Doubles are written with six decimals, so 0.07 appears as 0.070000.
    EXPECT_TRUE(stateText.Contains("<batterythreshold>0.070000</batterythreshold>")) ;
    EXPECT_TRUE(stateText.Contains("<idlemult>2.500000</idlemult>"));
    ControllerState readState;
    ASSERT_TRUE(readState.Read(ControllerState::GetStateFileName(), true));
    EXPECT_DOUBLE_EQ(0.07, readState.GetBatteryThreshold());
    EXPECT_DOUBLE_EQ(2.5, readState.GetIdleMult());

    ResultsFile results;
    results.SetValid(true);
    results.SetBatteryLife(301.5);
    auto item = std::make_unique<ResultItem>();
    item->SetKeyword("scenario");
    item->SetName("Office");
    item->SetIteration(1);
    item->SetScore(1234.567);
    results.AddResultItem(std::move(item));
    // Scores are generated before saving so that the file carries the performance attributes and
    // the overall performance.
    ASSERT_TRUE(results.GenerateScenarioScores({}));
    ASSERT_TRUE(wxFileName::Mkdir(Path("Results")));
    ASSERT_TRUE(results.Save(Path("Results/run.fdr")));
    const wxString resultText = ReadFile(Path("Results/run.fdr"));
    // 1234.567 is written with two decimals as 1234.57, which is why the values read back below
    // are 1234.57.
    EXPECT_TRUE(resultText.Contains("performance=\"1234.57\""));
    EXPECT_TRUE(resultText.Contains("<overallperformance>1234.57</overallperformance>"));
    // Battery life is written as a whole number: 301.5 becomes 302.
    EXPECT_TRUE(resultText.Contains("<batterylife>302</batterylife>"));
    ResultsFile readResults;
    ASSERT_TRUE(readResults.Read(Path("Results/run.fdr"), true));
    EXPECT_DOUBLE_EQ(1234.57, readResults.GetScenarioScore("Office", 1));
    EXPECT_DOUBLE_EQ(1234.57, readResults.GetOverallPerformance());
}

}  // namespace
