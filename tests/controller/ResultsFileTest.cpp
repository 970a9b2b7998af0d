/*
 * Saves a filled-in results model, reads it back and compares, with the read verifying the
 * signature or not. Other tests check the text the save writes, which edits break the signature,
 * how damaged or missing files are refused, and that a failed save leaves the old file. They also
 * cover how duplicate items merge and how scores are derived. ScenarioResult builds each scenario
 * item, and the fixture's FillEveryValue sets every field once, so several tests start from the
 * same saved file. Scoring runs in two stages: GenerateScenarioScores fills each scenario's mean
 * under iteration 0, then GenerateOverallScore sets the overall performance from the counted
 * groups.
 */
#include "controller/ResultsFile.h"
#include "platform/AtomicFile.h"
#include "tests/controller/ControllerTestSupport.h"

#include <wx/filename.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

using controllertest::InstallationTest;

// Builds an item as a scenario step records it; the value keeps the %BENCHMARK_DIR% placeholder,
// which the round trip expects back unchanged. The group defaults to empty, as the no counted
// group case uses for D.
std::unique_ptr<ResultItem> ScenarioResult(const wxString& name, int iteration, double score,
                                           const wxString& group = wxString())
{
    auto item = std::make_unique<ResultItem>();
    item->SetKeyword("scenario");
    item->SetValue("%BENCHMARK_DIR%/Scenarios/" + name + ".xml");
    item->SetSection("scripts");
    item->SetName(name);
    item->SetVersion("1.2");
    item->SetGroup(group);
    item->SetIteration(iteration);
    item->SetScore(score);
    return item;
}

// Adds a Results directory to what InstallationTest sets up, since every file these tests save or
// write lies beneath it.
class ResultsFileTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        ASSERT_TRUE(wxFileName::Mkdir(Path("Results")));
    }

    // Sets every field to a value a read can tell apart. The project name holds & and < to
    // exercise escaping. The completion time carries 500 ms and the battery life a fraction, both
    // of which the read drops. Web has no score, and GenerateScenarioScores with no groups adds
    // the iteration 0 means the read later finds (Office 150 from 100 and 200).
    void FillEveryValue(ResultsFile& results)
    {
        results.SetBenchmark("Tidewell 2014");
        results.SetVersion("1.5.3.72");
        results.SetBitness("64");
        results.SetProjectName("Lab & <Bench>");
        results.SetSysInfo("<sysinfo><cpu cores=\"4\">Example CPU</cpu></sysinfo>");
        results.SetCompletionDate(wxDateTime(2, wxDateTime::Jan, 2014, 19, 45, 12, 500));
        results.SetDebug(true);
        results.SetValid(true);
        results.SetSystemConditioning(true);
        results.SetProcessIdleTask(true);
        results.SetErrorCode(3001);
        results.SetErrorMessage("Scenario exceeded timeout");
        results.SetIterationCount(2);
        results.SetBatteryLife(345.6);
        results.SetBatteryPoints("0,0.98,1,0.97");
        results.SetBatteryInterval(60);
        results.SetCommandLine("-p Lab -i 2");
        results.SetScenarioSelected("office");
        auto office = ScenarioResult("Office", 1, 100.0, "office");
        office->SetWaitTime(12);
        office->SetMeasureTime(34);
        results.AddResultItem(std::move(office));
        results.AddResultItem(ScenarioResult("Office", 2, 200.0, "office"));
        results.AddResultItem(ScenarioResult("Web", 1, ResultItem::kNoScore));
        results.GenerateScenarioScores({});
    }
};

// The verified read must return each value set. Battery life comes back rounded to whole minutes
// (345.6 to 346) and the completion time to whole seconds, so those are checked against fixed
// values and ticks rather than the saved model.
TEST_F(ResultsFileTest, EveryValueSurvivesSaveAndVerifiedRead)
{
    ResultsFile saved;
    FillEveryValue(saved);
    const wxString path = Path("Results/Lab.fdr");
    ASSERT_TRUE(saved.Save(path));

    ResultsFile read;
    ASSERT_TRUE(read.Read(path, true));
    EXPECT_EQ(saved.GetBenchmark(), read.GetBenchmark());
    EXPECT_EQ(saved.GetVersion(), read.GetVersion());
    EXPECT_EQ(saved.GetBitness(), read.GetBitness());
    EXPECT_EQ(saved.GetProjectName(), read.GetProjectName());
    EXPECT_TRUE(read.GetSysInfo().Contains("<cpu cores=\"4\">Example CPU</cpu>"));
    EXPECT_EQ(wxDateTime(2, wxDateTime::Jan, 2014, 19, 45, 12).GetTicks(), read.GetCompletionDate().GetTicks());
    EXPECT_TRUE(read.GetDebug() && read.GetValid() && read.GetSystemConditioning() && read.GetProcessIdleTask());
    EXPECT_EQ(3001, read.GetErrorCode());
    EXPECT_EQ("Scenario exceeded timeout", read.GetErrorMessage());
    EXPECT_EQ(2, read.GetIterationCount());
    EXPECT_DOUBLE_EQ(346.0, read.GetBatteryLife());  // whole minutes
    EXPECT_EQ("0,0.98,1,0.97", read.GetBatteryPoints());
    EXPECT_EQ(60, read.GetBatteryInterval());
    EXPECT_EQ("-p Lab -i 2", read.GetCommandLine());
    EXPECT_EQ("office", read.GetScenarioSelected());
    // Location was never set; a file read back reports local.
    EXPECT_EQ("local", read.GetLocation());
    EXPECT_EQ(saved.GetDisclaimer(), read.GetDisclaimer());

    // Office iterations 1 and 2, then Web iteration 1; index 3 is one past the end and yields null
    // with a log line.
    ASSERT_EQ(3, read.GetIterationItemCount());
    const ResultItem* first = read.GetResultItem(0);
    EXPECT_EQ("Office", first->GetName());
    EXPECT_EQ("1.2", first->GetVersion());
    EXPECT_EQ("scripts", first->GetSection());
    EXPECT_EQ("office", first->GetGroup());
    EXPECT_EQ(1, first->GetIteration());
    EXPECT_DOUBLE_EQ(100.0, first->GetScore());
    EXPECT_EQ(12, first->GetWaitTime());
    EXPECT_EQ(34, first->GetMeasureTime());
    EXPECT_EQ("%BENCHMARK_DIR%/Scenarios/Office.xml", first->GetValue());
    EXPECT_DOUBLE_EQ(ResultItem::kNoScore, read.GetScenarioScore("Web", 1));
    EXPECT_EQ(nullptr, read.GetResultItem(3));
    EXPECT_TRUE(m_log.Contains("ResultsFile::GetResultItem: index 3 out of range"));

    // One overall entry per scenario, Office and Web. The first reports iteration -1, while
    // GetScenarioScore finds the means under iteration 0.
    ASSERT_EQ(2u, read.GetOverallResults().size());
    EXPECT_EQ(-1, read.GetOverallResults()[0]->GetIteration());
    EXPECT_DOUBLE_EQ(150.0, read.GetScenarioScore("Office", 0));
    EXPECT_DOUBLE_EQ(ResultItem::kNoScore, read.GetScenarioScore("Web", 0));
    EXPECT_EQ(wxArrayString(2, std::vector<wxString>{"Office", "Web"}.data()), read.GetScenarioNames());
}

TEST_F(ResultsFileTest, WritesScoresAndTimesAsTheFileFormatSays)
{
    ResultsFile results;
    results.SetValid(true);
    results.AddResultItem(ScenarioResult("None", 1, ResultItem::kNoScore));
    results.AddResultItem(ScenarioResult("Negative", 1, -0.5));
    results.AddResultItem(ScenarioResult("Third", 1, 2.0 / 3.0));
    auto other = std::make_unique<ResultItem>();
    other->SetKeyword("idle");
    other->SetValue("quiet");
    other->SetIteration(1);
    results.AddResultItem(std::move(other));
    ASSERT_TRUE(results.Save(Path("Results/format.fdr")));
    EXPECT_TRUE(m_log.Contains("ResultsFile::Item2Node: Ignoring idle measurement"));

    const wxString text = ReadFile(Path("Results/format.fdr"));
    EXPECT_TRUE(text.Contains("<scenario name=\"None\" version=\"1.2\" section=\"scripts\">"));
    EXPECT_TRUE(text.Contains("name=\"Negative\" version=\"1.2\" section=\"scripts\" performance=\"-0.50\">"));
    EXPECT_TRUE(text.Contains("performance=\"0.67\""));
    EXPECT_TRUE(text.Contains("<idle>quiet</idle>"));
    EXPECT_TRUE(text.Contains("<iteration number=\"1\">"));
    EXPECT_TRUE(text.Contains("<overallperformance>-1.00</overallperformance>"));
    EXPECT_TRUE(text.Contains("<batterylife>-1</batterylife>"));
    // An infinite battery life is stored as -1, the same as the unset value above.
    results.SetBatteryLife(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(-1.0, results.GetBatteryLife());
    EXPECT_FALSE(text.Contains("<overall>"));
}

// Each case edits one part of a saved file and reads it with verification. Scores, battery life
// and the system description are under the signature, so their edits fail it and log why; the
// disclaimer is outside it, so its edit still verifies.
TEST_F(ResultsFileTest, OnlyTheDataIsSigned)
{
    ResultsFile results;
    FillEveryValue(results);
    const wxString good = Path("Results/good.fdr");
    ASSERT_TRUE(results.Save(good));
    const wxString text = ReadFile(good);

    struct Case {
        const char* name;
        wxString from;
        wxString to;
        bool verifies;
    } cases[] = {
        {"score", "performance=\"100.00\"", "performance=\"100.01\"", false},
        {"battery life", "<batterylife>346<", "<batterylife>347<", false},
        {"system description", "Example CPU", "Example GPU", false},
        {"disclaimer", "no liability", "all liability", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxString edited = text;
        // Replace returns how many it replaced, so this also proves the searched text appears in
        // the file as written, such as battery life as the whole number 346.
        ASSERT_TRUE(edited.Replace(c.from, c.to));
        const wxString path = WriteFile("Results/edited.fdr", edited);
        m_log.Clear();
        ResultsFile read;
        EXPECT_EQ(c.verifies, read.Read(path, true));
        if (!c.verifies) {
            EXPECT_TRUE(m_log.Contains("ResultsFile::Read: failed to validate results file signature"));
        }
    }
}

// Three bad reads go into a model already holding a good file: a non-numeric iteration number read
// with verification, a file cut to its first 300 characters read without it, and a file that does
// not exist. Each must fail and log.
TEST_F(ResultsFileTest, DamagedFilesAreRefusedAndTheModelStays)
{
    ResultsFile results;
    FillEveryValue(results);
    const wxString good = Path("Results/good.fdr");
    ASSERT_TRUE(results.Save(good));
    wxString badNumber = ReadFile(good);
    ASSERT_TRUE(badNumber.Replace("<iteration number=\"2\">", "<iteration number=\"2x\">"));
    WriteFile("Results/badnumber.fdr", badNumber);
    WriteFile("Results/truncated.fdr", ReadFile(good).Left(300));

    ResultsFile read;
    ASSERT_TRUE(read.Read(good, true));
    struct Case {
        const char* file;
        bool verify;
        const char* line;
    } cases[] = {
        {"Results/badnumber.fdr", true, "ResultsFile::Read: unable to read results file"},
        {"Results/truncated.fdr", false, "ResultsFile::Read: unable to read results file"},
        {"Results/absent.fdr", false, "ResultsFile::Read: results file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_log.Clear();
        EXPECT_FALSE(read.Read(Path(c.file), c.verify));
        EXPECT_TRUE(m_log.Contains(c.line));
        // The three items and the project name from the good read remain, so a failed read neither
        // clears the model nor half fills it.
        EXPECT_EQ(3, read.GetIterationItemCount());
        EXPECT_EQ("Lab & <Bench>", read.GetProjectName());
    }
}

// The hook makes AtomicFile's step before the rename fail, so the new content never replaces the
// file. It is cleared before any assert, because a failed assert returns early and would leave the
// hook set.
TEST_F(ResultsFileTest, AFailedSaveLeavesThePreviousFileWhole)
{
    ResultsFile results;
    FillEveryValue(results);
    const wxString path = Path("Results/Lab.fdr");
    ASSERT_TRUE(results.Save(path));
    const wxString before = ReadFile(path);

    results.SetProjectName("Changed");
    platform::AtomicFile::SetBeforeRenameHookForTesting([](const wxString&) { return false; });
    const bool saved = results.Save(path);
    platform::AtomicFile::SetBeforeRenameHookForTesting(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(m_log.Contains("ResultsFile::Save: failed to save results file"));
    EXPECT_EQ(before, ReadFile(path));

    // A system description that is not XML fails the save before any write.
    results.SetSysInfo("<sysinfo>");
    EXPECT_FALSE(results.Save(path));
    EXPECT_TRUE(m_log.Contains("ResultsFile::Serialize: failed to serialize results system information"));
    EXPECT_EQ(before, ReadFile(path));
}

// Items are matched by name and iteration: the second Office 1 replaces the first and its score,
// while the lowercase office stays a separate item, giving two. A null item is refused. No item
// has iteration -1, so that lookup gives the no-score value.
TEST_F(ResultsFileTest, AddingAResultTwiceKeepsOneWithTheSecondScore)
{
    ResultsFile results;
    EXPECT_TRUE(results.AddResultItem(ScenarioResult("Office", 1, 10.0)));
    EXPECT_TRUE(results.AddResultItem(ScenarioResult("Office", 1, 20.0)));
    EXPECT_TRUE(results.AddResultItem(ScenarioResult("office", 1, 30.0)));
    EXPECT_FALSE(results.AddResultItem(nullptr));
    EXPECT_EQ(2, results.GetIterationItemCount());
    EXPECT_DOUBLE_EQ(20.0, results.GetScenarioScore("Office", 1));
    EXPECT_DOUBLE_EQ(ResultItem::kNoScore, results.GetScenarioScore("Office", -1));
}

// A result item made from a step keeps its index and wait time but comes out not in an iteration.
// It holds its group by the id office, and the base class's group pointer reads null. Iteration
// and score start unset, at -1 and the no-score value.
TEST(ResultItemTest, TakesTheStepSettingsAndRefersToItsGroupById)
{
    GroupItem group("office", "Office", "workload", true, true, true);
    MeasureItem step;
    step.SetIndex(4);
    step.SetInIteration(true);
    step.SetKeyword("scenario");
    step.SetSection("scripts");
    step.SetGroup(&group);
    step.SetWaitTime(5);
    const ResultItem item(step);
    EXPECT_EQ(4, item.GetIndex());
    EXPECT_FALSE(item.IsInIteration());
    EXPECT_EQ("office", item.GetGroup());
    EXPECT_EQ(nullptr, item.MeasureItem::GetGroup());
    EXPECT_EQ(5, item.GetWaitTime());
    EXPECT_EQ(-1, item.GetIteration());
    EXPECT_DOUBLE_EQ(ResultItem::kNoScore, item.GetScore());
}

struct Score {
    const char* name;
    int iteration;
    double score;
    const char* group;
};

// means gives each scenario's expected iteration 0 score. afterScenarioScores is
// GetOverallPerformance after the first stage, afterOverallScore is its value after
// GenerateOverallScore, and errorCode is expected once both stages have run.
struct ScoreCase {
    const char* title;
    std::vector<Score> scores;
    std::map<wxString, double> means;  // iteration 0 of each scenario
    double afterScenarioScores;
    double afterOverallScore;
    int errorCode;
};

constexpr double kNone = ResultItem::kNoScore;
// A NaN score must be treated like a failed script, as the not a number case checks.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// office and media are counted; extra differs only in its last flag and is left out of the overall
// score.
TEST_F(ResultsFileTest, ScoresTheRun)
{
    GroupItem office("office", "", "", true, true, true);
    GroupItem media("media", "", "", true, true, true);
    GroupItem extra("extra", "", "", true, true, false);
    const GroupItemList groups = {&office, &media, &extra};

    // A missing iteration is skipped, not scored zero: 90 and 120 give 105. The overall score is
    // the geometric mean of the counted groups: sqrt(100 * 400) = 200, with C left out. An
    // unscored or NaN item makes its scenario unscored and sets kScoreErrorCode. The overall score
    // still forms when only an uncounted group fails (100). A zero score makes the mean 0, and no
    // counted group leaves it unscored.
    const ScoreCase cases[] = {
        {"mean of two iterations", {{"A", 1, 100, "office"}, {"A", 2, 200, "office"}}, {{"A", 150}}, 150, 150, 0},
        {"missing iteration counts no zero",
         {{"A", 1, 90, "office"}, {"A", 3, 120, "office"}}, {{"A", 105}}, 105, 105, 0},
        {"geometric mean of the counted groups",
         {{"A", 1, 100, "office"}, {"B", 1, 400, "media"}, {"C", 1, 9, "extra"}},
         {{"A", 100}, {"B", 400}, {"C", 9}}, 9, 200, 0},
        {"no counted group", {{"C", 1, 9, "extra"}, {"D", 1, 4, ""}}, {{"C", 9}, {"D", 4}}, 4, kNone, 0},
        {"failed script in one iteration",
         {{"A", 1, 100, "office"}, {"A", 2, kNone, "office"}, {"B", 1, 400, "media"}},
         {{"A", kNone}, {"B", 400}}, kNone, kNone, ResultsFile::kScoreErrorCode},
        {"failed script outside the counted groups",
         {{"A", 1, 100, "office"}, {"C", 1, kNone, "extra"}}, {{"A", 100}, {"C", kNone}}, kNone, 100,
         ResultsFile::kScoreErrorCode},
        {"not a number", {{"A", 1, kNaN, "office"}}, {{"A", kNone}}, kNone, kNone, ResultsFile::kScoreErrorCode},
        {"zero score", {{"A", 1, 0, "office"}, {"B", 1, 400, "media"}}, {{"A", 0}, {"B", 400}}, 400, 0, 0},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.title);
        ResultsFile results;
        results.SetValid(true);
        for (const Score& s : c.scores)
            results.AddResultItem(ScenarioResult(s.name, s.iteration, s.score, s.group));
        ASSERT_TRUE(results.GenerateScenarioScores(groups));
        for (const auto& [name, mean] : c.means)
            EXPECT_DOUBLE_EQ(mean, results.GetScenarioScore(name, 0)) << name;
        EXPECT_DOUBLE_EQ(c.afterScenarioScores, results.GetOverallPerformance());
        ASSERT_TRUE(results.GenerateOverallScore(groups));
        // The geometric mean is compared with a tolerance, as a root can miss the exact value in
        // its last bits.
        EXPECT_NEAR(c.afterOverallScore, results.GetOverallPerformance(), 1e-9);
        EXPECT_EQ(c.errorCode, results.GetErrorCode());

        // Whatever the scores, the file holds numbers only and reads back.
        const wxString path = Path("Results/scored.fdr");
        ASSERT_TRUE(results.Save(path));
        const wxString text = ReadFile(path).Lower();
        // Lowercased so any casing of nan or inf is caught; unscored values must reach the file as
        // numbers.
        EXPECT_FALSE(text.Contains("nan") || text.Contains("inf")) << text;
        ResultsFile read;
        ASSERT_TRUE(read.Read(path, true));
        // The file keeps two decimals, so the score read back can differ by up to 0.005.
        EXPECT_NEAR(c.afterOverallScore, read.GetOverallPerformance(), 0.005);
    }
}

// A failed scenario score does not replace the error that already ended the run: its code and
// message stay. The stage still returns true.
TEST_F(ResultsFileTest, AScoreFailureKeepsTheErrorThatEndedTheRun)
{
    ResultsFile results;
    results.SetValid(true);
    results.SetErrorCode(3001);
    results.SetErrorMessage("Scenario exceeded timeout");
    results.AddResultItem(ScenarioResult("A", 1, kNone, "office"));
    ASSERT_TRUE(results.GenerateScenarioScores({}));
    EXPECT_EQ(3001, results.GetErrorCode());
    EXPECT_EQ("Scenario exceeded timeout", results.GetErrorMessage());
}

// Until SetValid, both stages refuse, log, and leave the overall performance unscored. Once the
// results are valid, a null entry in the group list makes GenerateOverallScore fail with its own
// log line.
TEST_F(ResultsFileTest, AnInvalidRunIsNotScored)
{
    GroupItem office("office", "", "", true, true, true);
    ResultsFile results;
    results.AddResultItem(ScenarioResult("A", 1, 100, "office"));
    EXPECT_FALSE(results.GenerateScenarioScores({&office}));
    EXPECT_FALSE(results.GenerateOverallScore({&office}));
    EXPECT_DOUBLE_EQ(kNone, results.GetOverallPerformance());
    EXPECT_TRUE(m_log.Contains("cannot generate overall score for invalid results file"));
    results.SetValid(true);
    EXPECT_FALSE(results.GenerateOverallScore({&office, nullptr}));
    EXPECT_TRUE(m_log.Contains("ResultsFile::GenerateOverallScore: invalid group"));
}

}  // namespace
