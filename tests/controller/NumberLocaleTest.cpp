#include "controller/ControllerState.h"
#include "controller/ResultsFile.h"
#include "tests/controller/ControllerTestSupport.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

using controllertest::InstallationTest;

// Switches the process to a locale whose decimal separator is a comma for
// the test's lifetime; builds one in the test's folder when the machine
// has none installed.
class CommaLocaleTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (!std::setlocale(LC_ALL, kLocale)) {
            const wxString folder = Path("locale");
            wxFileName::Mkdir(folder);
            const std::string target = (folder + "/" + kLocale).ToStdString();
            const char* const argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
            wxExecute(argv, wxEXEC_SYNC);
            locPath_.emplace("LOCPATH", folder);
            if (!std::setlocale(LC_ALL, kLocale)) {
                locPath_.reset();
                GTEST_SKIP() << "no locale with a decimal comma can be made here";
            }
        }
        ASSERT_EQ(',', *std::localeconv()->decimal_point);
    }

    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        locPath_.reset();
        InstallationTest::TearDown();
    }

    static constexpr const char* kLocale = "de_DE.UTF-8";
    // Where the locale built here is found, while it is in use.
    std::optional<testsupport::ScopedEnv> locPath_;
};

TEST_F(CommaLocaleTest, NumbersAreWrittenAndReadWithADecimalPoint)
{
    ControllerState state;
    state.SetBatteryThreshold(0.07);
    state.SetIdleMult(2.5);
    ASSERT_TRUE(state.Save(ControllerState::GetStateFileName()));
    const wxString stateText = ReadFile(ControllerState::GetStateFileName());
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
    ASSERT_TRUE(results.GenerateScenarioScores({}));
    ASSERT_TRUE(wxFileName::Mkdir(Path("Results")));
    ASSERT_TRUE(results.Save(Path("Results/run.fdr")));
    const wxString resultText = ReadFile(Path("Results/run.fdr"));
    EXPECT_TRUE(resultText.Contains("performance=\"1234.57\""));
    EXPECT_TRUE(resultText.Contains("<overallperformance>1234.57</overallperformance>"));
    EXPECT_TRUE(resultText.Contains("<batterylife>302</batterylife>"));
    ResultsFile readResults;
    ASSERT_TRUE(readResults.Read(Path("Results/run.fdr"), true));
    EXPECT_DOUBLE_EQ(1234.57, readResults.GetScenarioScore("Office", 1));
    EXPECT_DOUBLE_EQ(1234.57, readResults.GetOverallPerformance());
}

}  // namespace
