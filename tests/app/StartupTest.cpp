#include "app/RunEnd.h"
#include "app/Startup.h"
#include "app/UnsavedEnd.h"
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "controller/ResultCompletion.h"
#include "controller/ResultsFile.h"
#include "harness/SuspendPowerOff.h"
#include "platform/AtomicFile.h"
#include "platform/AutostartFolder.h"
#include "platform/FileRegistry.h"
#include "platform/Platform.h"
#include "tests/controller/ControllerTestSupport.h"
#include "tests/support/TempFolder.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <wx/filename.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using controllertest::InstallationTest;
using startup::Resume;

const wxDateTime kStart(1, wxDateTime::Mar, 2014, 8, 0, 0);
// Whether a start that ends a run with damaged state ended it (saved its result).
bool Ended(startup::Ending ending)
{
    return ending == startup::Ending::Ended;
}

// A controller state file of a run in progress below the installation.
class StartupTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        ASSERT_TRUE(wxFileName::Mkdir(Path("Results")));
        platform::InstallRegistry(std::make_unique<platform::FileRegistry>(Path("registry.ini"), Path("autostart")));
    }

    void TearDown() override
    {
        platform::InstallRegistry(nullptr);
        InstallationTest::TearDown();
    }

    static void FillRunState(ControllerState& state, bool resume, const wxDateTime& end = wxDateTime())
    {
        state.SetProjectName("Lab1");
        state.SetTimestamp(kStart.GetTicks());
        state.SetResultsFileName(startup::ResultsFileName(state));
        state.SetResume(resume);
        state.SetStartTimestamp(kStart);
        state.SetEndTimestamp(end);
    }

    // Saves a run's state, changed by `change` first.
    static void Save(bool resume, const wxDateTime& end, const wxString& path,
                     const std::function<void(ControllerState&)>& change = nullptr)
    {
        ControllerState state;
        FillRunState(state, resume, end);
        if (change)
            change(state);
        ASSERT_TRUE(state.Save(path));
    }

    wxString First() const { return ControllerState::GetStateFileName(); }
    wxString Second() const { return ControllerState::GetBackupStateFileName(); }

    // Where a readings file is kept aside, relative to the installation.
    static wxString KeptAside(const wxString& readingsFile)
    {
        return "bin/" + wxFileName(readingsFile).GetFullName() + ".bad";
    }
    // A start of the next case without the readings of the one before.
    static void RemoveReadingsFiles()
    {
        for (const wxString& file : ControllerState::GetReadingsFileNames())
            ASSERT_TRUE(wxRemoveFile(file));
    }
};

TEST_F(StartupTest, StateFileBranchesDecideBetweenFreshStartResumeAndError)
{
    const wxDateTime early = kStart + wxTimeSpan::Hours(1);
    const wxDateTime late = kStart + wxTimeSpan::Hours(2);
    const struct {
        const char* name;
        std::function<void()> prepare;
        Resume outcome;
        bool secondChosen;
    } cases[] = {
        {"none", [] {}, Resume::Fresh, false},
        {"first only", [&] { Save(true, wxDateTime(), First()); }, Resume::Resumed, false},
        {"second only", [&] { Save(true, wxDateTime(), Second()); }, Resume::Resumed, true},
        {"both, second later",
         [&] {
             Save(true, early, First());
             Save(true, late, Second());
         },
         Resume::Resumed, true},
        {"both, first later",
         [&] {
             Save(true, late, First());
             Save(true, early, Second());
         },
         Resume::Resumed, false},
        {"first unreadable",
         [&] {
             WriteFile("bin/ctrstate.xml", "<config>torn");
             Save(true, wxDateTime(), Second());
         },
         Resume::Resumed, true},
        {"both unreadable",
         [&] {
             WriteFile("bin/ctrstate.xml", "<config>torn");
             WriteFile("bin/ctrstate2.xml", "");
         },
         Resume::Corrupted, false},
        {"resume flag false", [&] { Save(false, wxDateTime(), First()); }, Resume::UnexpectedReboot, false},
        // The start that completes a finished run clears the flag first: cut
        // short after that, the next start completes the same run again.
        {"finished run, flag already cleared",
         [&] { Save(false, wxDateTime(), First(), [](ControllerState& s) { s.SetCompletedRun(true); }); },
         Resume::Resumed, false},
        {"project outside the results",
         [&] { Save(true, wxDateTime(), First(), [](ControllerState& s) { s.SetProjectName("../../elsewhere"); }); },
         Resume::BadProject, false},
        {"result file outside the results",
         [&] {
             Save(true, wxDateTime(), First(), [](ControllerState& s) { s.SetResultsFileName("/tmp/elsewhere.fdr"); });
         },
         Resume::BadProject, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxRemoveFile(First());
        wxRemoveFile(Second());
        c.prepare();
        ControllerState state;
        const startup::ResumeDecision decision = startup::DecideResume(state);
        EXPECT_EQ(static_cast<int>(c.outcome), static_cast<int>(decision.outcome)) << decision.message;
        if (c.outcome == Resume::Resumed) {
            EXPECT_EQ(c.secondChosen ? Second() : First(), decision.path);
            EXPECT_EQ("Lab1", state.GetProjectName());
            // The flag is cleared in the file at once: a further restart
            // that nobody asked for is recognised.
            ControllerState reread;
            ASSERT_TRUE(reread.Read(decision.path, true));
            EXPECT_FALSE(reread.GetResume());
        }
    }
}

TEST_F(StartupTest, EqualEndTimesResumeFromTheFileSavedLast)
{
    const wxDateTime end = kStart + wxTimeSpan::Hours(1);
    Save(true, end, First());
    Save(true, end, Second(), [](ControllerState& s) { s.SetCurrentIteration(7); });
    wxFileName(First()).SetTimes(nullptr, &kStart, nullptr);
    ControllerState state;
    const startup::ResumeDecision decision = startup::DecideResume(state);
    EXPECT_EQ(static_cast<int>(Resume::Resumed), static_cast<int>(decision.outcome));
    EXPECT_EQ(Second(), decision.path);
    EXPECT_EQ(7, state.GetCurrentIteration());
}

TEST_F(StartupTest, BatteryLifeIsTheBatteryRunInWholeSecondsAsMinutes)
{
    ControllerState state;
    FillRunState(state, true, kStart + wxTimeSpan::Milliseconds(90061999));
    EXPECT_NEAR(90061.0 / 60.0, resultcompletion::BatteryLifeMinutes(state), 1e-9);
    state.SetEndTimestamp(wxDateTime());
    EXPECT_EQ(-1.0, resultcompletion::BatteryLifeMinutes(state));
}

// A finished run's result file, completed at the start after the run.
class CompletionTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        const wxString path = WriteFile("Config/Run.agt", controllertest::AggregationXml({"<idle waittime=\"5\"/>"}));
        ASSERT_TRUE(m_aggregation.Read(path, false));
        FillRunState(m_state, true, kStart + wxTimeSpan::Milliseconds(90061000));
        m_state.SetCompletedRun(true);
        m_state.SetMinIters(2);
        m_state.SetBatteryInterval(60);
        m_state.SetBatteryPoints("0,1.000000,1,0.500000");
        m_state.SetSelectedGroups(m_aggregation.GetGroups());
        ASSERT_TRUE(m_state.CreateProjectDir());
    }

    void WriteResults(int iterations, int errorCode)
    {
        ResultsFile results;
        results.SetProjectName("Lab1");
        results.SetErrorCode(errorCode);
        for (int iteration = 1; iteration <= iterations; ++iteration) {
            auto item = std::make_unique<ResultItem>();
            item->SetKeyword("scenario");
            item->SetName("Office");
            item->SetGroup("on");
            item->SetIteration(iteration);
            item->SetScore(100.0 * iteration);
            results.AddResultItem(std::move(item));
        }
        ASSERT_TRUE(results.Save(m_state.GetResultsFileName()));
    }

    // Ends the run as interrupted and reads back the result it recorded.
    void EndInterrupted(ResultsFile& results)
    {
        wxString report;
        ASSERT_EQ(static_cast<int>(resultcompletion::Interrupted::Recorded),
                  static_cast<int>(startup::EndInterruptedRun(m_state, m_aggregation, kStart, report)))
            << report;
        ASSERT_TRUE(results.Read(m_state.GetResultsFileName(), true));
        EXPECT_TRUE(report.Contains(m_state.GetResultsFileName()));
    }

    // Completes the result and reads back what was saved into `saved`.
    void Complete(resultcompletion::Completion expected, ResultsFile* saved = nullptr)
    {
        ResultsFile results;
        wxString error;
        EXPECT_EQ(static_cast<int>(expected),
                  static_cast<int>(resultcompletion::CompleteResultsFile(results, m_state, m_aggregation, kStart, error)))
            << error;
        if (saved) {
            EXPECT_TRUE(saved->Read(m_state.GetResultsFileName(), true));
        }
    }

    Aggregation m_aggregation;
    ControllerState m_state;
};

TEST_F(CompletionTest, EnoughIterationsGiveBatteryLifeAndScores)
{
    WriteResults(2, 0);
    ResultsFile results;
    Complete(resultcompletion::Completion::Done, &results);
    EXPECT_TRUE(results.GetValid());
    EXPECT_EQ(0, results.GetErrorCode());
    // 90 061 s are 1501.0166 minutes; the file keeps whole minutes.
    EXPECT_EQ(1501.0, results.GetBatteryLife());
    EXPECT_EQ("0,1.000000,1,0.500000", results.GetBatteryPoints());
    EXPECT_EQ(60, results.GetBatteryInterval());
    EXPECT_DOUBLE_EQ(150.0, results.GetScenarioScore("Office", 0));
    EXPECT_GT(results.GetOverallPerformance(), 0.0);
}

TEST_F(CompletionTest, TooFewIterationsRecordError2015UnlessAnErrorIsThere)
{
    WriteResults(1, 0);
    ResultsFile results;
    Complete(resultcompletion::Completion::Done, &results);
    EXPECT_TRUE(results.GetValid());
    EXPECT_EQ(2015, results.GetErrorCode());
    EXPECT_EQ("Did not complete required iterations.", results.GetErrorMessage());
    EXPECT_EQ(-1.0, results.GetBatteryLife());

    WriteResults(1, 3001);
    ResultsFile failed;
    Complete(resultcompletion::Completion::Done, &failed);
    EXPECT_EQ(3001, failed.GetErrorCode());

    // The run's last save failed (a full disk): the state says why, and
    // that is what the result records.
    WriteResults(1, 0);
    m_state.SetErrorCode(2008);
    ResultsFile unsaved;
    Complete(resultcompletion::Completion::Done, &unsaved);
    EXPECT_EQ(2008, unsaved.GetErrorCode());
    EXPECT_EQ("Failed to save results file", unsaved.GetErrorMessage());
}

TEST_F(CompletionTest, ARestartInTheMiddleOfARunOnlyReadsTheResult)
{
    WriteResults(1, 0);
    m_state.SetCompletedRun(false);
    ResultsFile results;
    Complete(resultcompletion::Completion::Done, &results);
    EXPECT_FALSE(results.GetValid());
    EXPECT_EQ(0, results.GetErrorCode());
}

TEST_F(CompletionTest, AResumedRunGoesOnWithTheGroupsItWasStartedWith)
{
    // Started with the group that the aggregation file does not select.
    const GroupItemList groups = m_aggregation.GetGroups();
    ASSERT_EQ(2u, groups.size());
    groups[0]->SetSelected(false);
    groups[1]->SetSelected(true);
    m_state.SetSelectedGroups(groups);
    groups[0]->SetSelected(true);
    groups[1]->SetSelected(false);

    WriteResults(1, 0);
    m_state.SetCompletedRun(false);
    Complete(resultcompletion::Completion::Done);
    EXPECT_FALSE(groups[0]->IsSelected());
    EXPECT_TRUE(groups[1]->IsSelected());
}

TEST_F(CompletionTest, AMissingOrUnwritableResultIsReported)
{
    Complete(resultcompletion::Completion::ReadFailed);

    WriteResults(2, 0);
    // The project folder cannot take the new file.
    const wxString folder = m_state.GetProjectDir();
    ASSERT_EQ(0, chmod(folder.utf8_str(), 0500));
    if (access(folder.utf8_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore the folder's mode";
    Complete(resultcompletion::Completion::SaveFailed);
    chmod(folder.utf8_str(), 0700);
}

// A restart nobody asked for ends the run: the result records the reason,
// and a battery run cut short keeps its battery life to the last reading.
TEST_F(CompletionTest, AnInterruptedRunEndsWithTheReasonAndWhatItsReadingsGive)
{
    const wxDateTime none;
    const struct {
        const char* name;
        bool battery;
        wxDateTime start;  // of the battery run
        wxDateTime end;    // of the last reading
        const char* points;
        double batteryLife;
        const char* reason;  // after "Unexpected reboot occured"
    } cases[] = {
        {"battery phase", true, kStart, kStart + wxTimeSpan::Milliseconds(90061000), "0,1.00,1,0.50,2,i", 1501.0,
         " during the battery run; the battery life is taken to the last battery reading"},
        {"battery phase, no end time saved", true, kStart, none, "0,1.00,7,0.50,9,i", 7.0,
         " during the battery run; the battery life is taken to the last battery reading"},
        {"battery dead before its first reading", true, kStart, none, "", -1.0,
         " during the battery run, before its first battery reading"},
        {"before the battery phase", true, none, none, "", -1.0, ""},
        {"a run without the battery", false, none, none, "", -1.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteResults(2, 0);
        m_state.SetCompletedRun(false);
        m_state.SetResume(false);
        m_state.SetBattery(c.battery);
        m_state.SetStartTimestamp(c.start);
        m_state.SetEndTimestamp(c.end);
        m_state.SetBatteryPoints(c.points);
        ResultsFile results;
        ASSERT_NO_FATAL_FAILURE(EndInterrupted(results));
        EXPECT_TRUE(results.GetValid());
        EXPECT_EQ(2014, results.GetErrorCode());
        EXPECT_EQ(wxString("Unexpected reboot occured") + c.reason, results.GetErrorMessage());
        EXPECT_EQ(c.batteryLife, results.GetBatteryLife());
        EXPECT_EQ(c.points, results.GetBatteryPoints());
        EXPECT_EQ(c.batteryLife >= 0.0, results.GetOverallPerformance() > 0.0);
    }
}

// A remote run's battery phase whose link was lost for a while recorded that
// as it happened (2003); the restart nobody asked for that ends the run later
// keeps it and follows its text, as every later error does.
TEST_F(CompletionTest, AnInterruptedRunKeepsAnEarlierLossOfTheLink)
{
    const wxString lost =
        "Lost connection to the harness for 43 s during the battery phase; its workload stood still meanwhile";
    WriteResults(2, 0);
    {
        ResultsFile stalled;
        ASSERT_TRUE(stalled.Read(m_state.GetResultsFileName(), true));
        stalled.RecordError(2003, lost);
        ASSERT_TRUE(stalled.Save(m_state.GetResultsFileName()));
    }
    m_state.SetCompletedRun(false);
    m_state.SetResume(false);
    m_state.SetBattery(true);
    m_state.SetStartTimestamp(kStart);
    m_state.SetEndTimestamp(kStart + wxTimeSpan::Milliseconds(90061000));
    m_state.SetBatteryPoints("0,1.00,1,0.50");
    ResultsFile results;
    ASSERT_NO_FATAL_FAILURE(EndInterrupted(results));
    EXPECT_EQ(2003, results.GetErrorCode());
    EXPECT_EQ(lost + "; then error 2014: Unexpected reboot occured during the battery run; the battery life is taken "
                     "to the last battery reading",
              results.GetErrorMessage());
    EXPECT_EQ(1501.0, results.GetBatteryLife());
}

// The harness powered the notebook off itself at a suspend announcement and
// left a note: the next start says so instead of "Unexpected reboot"; a note
// older than the run is another run's and is not taken.
TEST_F(CompletionTest, APowerOffAtASuspendAnnouncementIsRecordedAsSuch)
{
    const struct {
        const char* name;
        wxTimeSpan noteAfterRunStart;
        const char* cause;
    } cases[] = {
        {"the note of this run", wxTimeSpan::Hours(2),
         "The benchmark powered the notebook off at a suspend announcement (battery at 6.9 %)"},
        {"a note older than the run", -wxTimeSpan::Hours(2), "Unexpected reboot occured"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteResults(2, 0);
        m_state.SetCompletedRun(false);
        m_state.SetResume(false);
        m_state.SetBattery(true);
        ASSERT_TRUE(suspendpoweroff::Record(m_state.GetTimestamp() + c.noteAfterRunStart, 0.069));
        ResultsFile results;
        ASSERT_NO_FATAL_FAILURE(EndInterrupted(results));
        EXPECT_EQ(2014, results.GetErrorCode());
        EXPECT_EQ(wxString(c.cause) + " during the battery run; the battery life is taken to the last battery reading",
                  results.GetErrorMessage());
        runend::Cleanup(m_state.GetResultsFileName());
        EXPECT_FALSE(wxFileName::Exists(Path("bin/suspendpoweroff.txt")));
    }
}

// The state files were found damaged after the planned restart: the run in
// progress, whose result nothing has completed, ends with a result that says so.
TEST_F(CompletionTest, StateFilesDamagedAtTheRestartEndTheUnfinishedRun)
{
    wxString result;
    wxString report;
    EXPECT_FALSE(Ended(startup::EndRunWithDamagedState(unsavedend::kDamaged, kStart, result, report)));
    WriteResults(2, 0);
    ASSERT_TRUE(Ended(startup::EndRunWithDamagedState(unsavedend::kDamaged, kStart, result, report))) << report;
    EXPECT_EQ(m_state.GetResultsFileName(), result);
    ResultsFile results;
    ASSERT_TRUE(results.Read(m_state.GetResultsFileName(), true));
    EXPECT_TRUE(results.GetValid());
    EXPECT_EQ(2007, results.GetErrorCode());
    EXPECT_TRUE(results.GetErrorMessage().StartsWith("The controller state files were damaged during the restart"));
    // Ended, it is no longer taken for the run in progress.
    EXPECT_FALSE(Ended(startup::EndRunWithDamagedState(unsavedend::kDamaged, kStart, result, report)));
}

// Two runs left results that nothing completed (an older one was abandoned):
// the damaged restart ends the one saved last, whichever comes first in the
// folder, and leaves the other as it was.
TEST_F(CompletionTest, StateFilesDamagedAtTheRestartEndTheNewestUnfinishedResult)
{
    const wxString other = Path("Results/Lab0-2014-02-01 08.00/Lab0.fdr");
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(other).GetPath()));
    const wxDateTime earlier = kStart - wxTimeSpan::Days(30);
    const wxDateTime later = kStart - wxTimeSpan::Days(1);
    for (bool otherIsNewer : {false, true}) {
        SCOPED_TRACE(otherIsNewer ? "the other run's result is newer" : "this run's result is newer");
        WriteResults(2, 0);
        ASSERT_TRUE(wxCopyFile(m_state.GetResultsFileName(), other));
        const wxString newer = otherIsNewer ? other : m_state.GetResultsFileName();
        const wxString older = otherIsNewer ? m_state.GetResultsFileName() : other;
        ASSERT_TRUE(wxFileName(newer).SetTimes(nullptr, &later, nullptr));
        ASSERT_TRUE(wxFileName(older).SetTimes(nullptr, &earlier, nullptr));
        wxString result;
        wxString report;
        ASSERT_TRUE(Ended(startup::EndRunWithDamagedState(unsavedend::kDamaged, kStart, result, report))) << report;
        EXPECT_EQ(newer, result);
        ResultsFile ended;
        ResultsFile untouched;
        ASSERT_TRUE(ended.Read(newer, true));
        ASSERT_TRUE(untouched.Read(older, true));
        EXPECT_EQ(2007, ended.GetErrorCode());
        EXPECT_EQ(0, untouched.GetErrorCode());
        EXPECT_FALSE(untouched.GetValid());
    }
}

// A battery run as the controller saves it: readings appended each minute
// until the threshold, then three readings at or below it, each saved with
// the state, alternately to the two state files (the first one last).
class ThresholdRunTest : public CompletionTest {
protected:
    void SetUp() override
    {
        CompletionTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SaveBatteryRun(6));
    }

    // The run saved up to its reading of minute `last` (below 4: before the
    // threshold, with the first state file alone).
    void SaveBatteryRun(int last)
    {
        ASSERT_NO_FATAL_FAILURE(WriteResults(2, 0));
        ControllerState state;
        FillRunState(state, false);
        state.SetMinIters(2);
        state.SetBattery(true);
        state.SetBatteryThreshold(0.07);
        state.SetBatteryInterval(60);
        state.SetSelectedGroups(m_aggregation.GetGroups());
        wxString path = First();
        ASSERT_TRUE(state.Save(path));
        for (int minute = 1; minute <= last; ++minute) {
            state.AddBatteryPoint(wxString::Format("%d,0.%02d", minute, 11 - minute));
            state.SetEndTimestamp(kStart + wxTimeSpan::Minutes(minute));
            if (minute < 4) {
                ASSERT_TRUE(state.SaveReadings(path));
                continue;
            }
            state.SetCompletedRun(true);
            state.SetResume(true);
            ASSERT_TRUE(state.Save(path));
            path = ControllerState::GetOtherStateFileName(path);
        }
    }

    // Resumes as the final start does and completes the result.
    void Finish(const wxString& expectedPath, ResultsFile& results)
    {
        ControllerState state;
        const startup::ResumeDecision decision = startup::DecideResume(state);
        ASSERT_EQ(static_cast<int>(Resume::Resumed), static_cast<int>(decision.outcome)) << decision.message;
        EXPECT_EQ(expectedPath, decision.path);
        ResultsFile completed;
        wxString error;
        ASSERT_EQ(static_cast<int>(resultcompletion::Completion::Done),
                  static_cast<int>(resultcompletion::CompleteResultsFile(completed, state, m_aggregation, kStart, error)))
            << error;
        ASSERT_TRUE(results.Read(state.GetResultsFileName(), true));
    }

    static constexpr const char* kAllReadings = "1,0.10,2,0.09,3,0.08,4,0.07,5,0.06,6,0.05";
};

TEST_F(ThresholdRunTest, ANewerStateFileDamagedAfterTheThresholdLosesNoReading)
{
    WriteFile("bin/ctrstate.xml", "<controllerstate>torn");
    ResultsFile results;
    ASSERT_NO_FATAL_FAILURE(Finish(Second(), results));
    EXPECT_EQ(0, results.GetErrorCode());
    EXPECT_EQ("", results.GetErrorMessage());
    EXPECT_EQ(kAllReadings, results.GetBatteryPoints());
    EXPECT_EQ(6.0, results.GetBatteryLife());
}

// A power loss tore the last line the newer state file counts: the readings
// before it are kept, the battery life is the state's, and the result says
// what was lost.
TEST_F(ThresholdRunTest, ATornLastCoveredLineKeepsTheReadingsBeforeIt)
{
    const wxArrayString files = ControllerState::GetReadingsFileNames();
    ASSERT_EQ(1u, files.size());
    wxString text;
    ASSERT_TRUE(wxFFile(files[0], "rb").ReadAll(&text));
    text.Truncate(text.find("6,0.05") + 3);
    ASSERT_TRUE(wxFFile(files[0], "wb").Write(text));

    ResultsFile results;
    ASSERT_NO_FATAL_FAILURE(Finish(First(), results));
    EXPECT_EQ(0, results.GetErrorCode());
    EXPECT_EQ("1,0.10,2,0.09,3,0.08,4,0.07,5,0.06", results.GetBatteryPoints());
    EXPECT_EQ(6.0, results.GetBatteryLife());
    EXPECT_TRUE(results.GetErrorMessage().StartsWith("1 saved battery reading was lost")) << results.GetErrorMessage();
    EXPECT_TRUE(m_log.Contains("battery readings lost: 1, kept before them: 5")) << m_log.All();

    // A start that completes the same result again (the one before was cut
    // short) names the loss once.
    ResultsFile again;
    ASSERT_NO_FATAL_FAILURE(Finish(First(), again));
    EXPECT_EQ(results.GetErrorMessage(), again.GetErrorMessage());
    EXPECT_EQ("1,0.10,2,0.09,3,0.08,4,0.07,5,0.06", again.GetBatteryPoints());
}

// The runner was killed in its battery phase and its state files were
// damaged before the start after it: the result records error 2007 with an
// unknown battery life, and keeps every saved reading whose line verifies
// (each carries its own chained digest); a readings file that does not
// verify whole is kept, moved aside as the damaged state files are, and the
// result says where. The clean-up after it deletes no saved reading.
TEST_F(ThresholdRunTest, DamagedStateFilesLoseNoSavedBatteryReading)
{
    const struct {
        const char* name;
        int last;                // the minute of the last reading saved
        const char* damagedLine;  // the readings of the line changed in the readings file; none when empty
        const char* kept;
        const char* keptText;
    } cases[] = {
        {"before the threshold, its one state file damaged", 3, "", "1,0.10,2,0.09,3,0.08",
         "; the result keeps the 3 battery readings the run saved"},
        {"after the threshold, both state files damaged", 6, "", kAllReadings,
         "; the result keeps the 6 battery readings the run saved"},
        {"a readings line damaged too", 3, "2,0.09", "1,0.10", "; the result keeps 1 battery reading the run saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The run before (the fixture's first) is replaced by this one.
        runend::Cleanup(m_state.GetResultsFileName());
        ASSERT_NO_FATAL_FAILURE(SaveBatteryRun(c.last));
        ASSERT_EQ(c.last >= 4, wxFileName::Exists(Second()));
        for (const wxString& state : {First(), Second()}) {
            if (!wxFileName::Exists(state))
                continue;
            wxString text = testsupport::TempFolder::Read(state);
            ASSERT_EQ(1u, text.Replace("<projectname>Lab1<", "<projectname>Lab2<"));
            ASSERT_TRUE(wxFFile(state, "wb").Write(text));
        }
        const wxArrayString files = ControllerState::GetReadingsFileNames();
        ASSERT_EQ(1u, files.size());
        wxString lines = testsupport::TempFolder::Read(files[0]);
        if (*c.damagedLine) {
            wxString changed = c.damagedLine;
            changed[4] = '9';
            ASSERT_EQ(1u, lines.Replace(wxString(" ") + c.damagedLine + " ", " " + changed + " "));
            ASSERT_TRUE(wxFFile(files[0], "wb").Write(lines));
        }

        // What the start after the kill does (StandAloneApp::Resume).
        ControllerState state;
        const startup::ResumeDecision decision = startup::DecideResume(state);
        ASSERT_EQ(static_cast<int>(Resume::Corrupted), static_cast<int>(decision.outcome));
        wxString result;
        wxString report;
        ASSERT_TRUE(Ended(startup::EndRunWithDamagedState(decision.found, kStart, result, report))) << report;
        runend::Cleanup(result);

        ResultsFile results;
        ASSERT_TRUE(results.Read(m_state.GetResultsFileName(), true));
        EXPECT_EQ(2007, results.GetErrorCode());
        EXPECT_EQ(-1.0, results.GetBatteryLife());
        EXPECT_EQ(c.kept, results.GetBatteryPoints());
        const wxString reason = "The controller state files were damaged during the restart (not a file, or their "
                                "signature does not verify); the run cannot go on" +
                                wxString(c.keptText);
        const wxString keptAside = KeptAside(files[0]);
        // The damaged line and the one after it hold the other two.
        EXPECT_EQ(*c.damagedLine ? reason + "; 2 saved battery readings that no result holds are kept in " + keptAside
                                 : reason,
                  results.GetErrorMessage());
        EXPECT_TRUE(report.Contains(results.GetErrorMessage())) << report;
        EXPECT_TRUE(ControllerState::GetReadingsFileNames().empty());
        if (*c.damagedLine) {
            EXPECT_EQ(lines, testsupport::TempFolder::Read(Path(keptAside)));
        }
    }
}

// Without a result to hold them, the saved readings are kept all the same.
TEST_F(ThresholdRunTest, DamagedStateFilesWithoutAResultKeepTheReadingsFile)
{
    const wxArrayString files = ControllerState::GetReadingsFileNames();
    ASSERT_EQ(1u, files.size());
    const wxString lines = testsupport::TempFolder::Read(files[0]);
    ASSERT_TRUE(wxRemoveFile(m_state.GetResultsFileName()));
    wxString result;
    wxString report;
    EXPECT_FALSE(Ended(startup::EndRunWithDamagedState(unsavedend::kDamaged, kStart, result, report)));
    runend::Cleanup(result);
    const wxString keptAside = KeptAside(files[0]);
    EXPECT_EQ("No unfinished result of the run was found; 6 saved battery readings that no result holds are kept in " +
                  keptAside + ".",
              report);
    EXPECT_EQ(lines, testsupport::TempFolder::Read(Path(keptAside)));
}

// The start after a kill in the battery phase cannot save the result that
// ends the run (its folder full, the file made unchangeable): every file of
// the run stays as it is, and the report says where its readings are. The
// next start that can save it ends the run once, with what the first start
// found and the readings, and says that it could not be saved then.
TEST_F(ThresholdRunTest, ARunWhoseEndCannotBeSavedIsEndedByTheNextStartThatCan)
{
    const wxString unsaved = "the result could not be saved by the start of 2014-03-01 08:00:00 that ended the run; "
                             "a later start saved it";
    const struct {
        const char* name;
        int last;  // the minute of the last reading saved
        bool damage;
        Resume first;  // what the start after the kill finds, and the next start
        Resume next;
        const char* readings;  // kept by the result
        wxString message;
    } cases[] = {
        {"a restart nobody asked for", 3, false, Resume::UnexpectedReboot, Resume::UnexpectedReboot,
         "1,0.10,2,0.09,3,0.08",
         "Unexpected reboot occured during the battery run; the battery life is taken to the last battery reading; " +
             unsaved},
        {"its state files damaged", 6, true, Resume::Corrupted, Resume::Lost, kAllReadings,
         "The controller state files were damaged during the restart (not a file, or their signature does not "
         "verify); the run cannot go on; the result keeps the 6 battery readings the run saved; " +
             unsaved},
    };
    // What StandAloneApp::Resume does with the run the start finds.
    const auto endFoundRun = [this](Resume expected, const wxDateTime& now, wxString& report) {
        ControllerState state;
        const startup::ResumeDecision decision = startup::DecideResume(state);
        EXPECT_EQ(static_cast<int>(expected), static_cast<int>(decision.outcome)) << decision.message;
        if (decision.outcome == Resume::UnexpectedReboot)
            return startup::EndInterruptedRun(state, m_aggregation, now, report) ==
                   resultcompletion::Interrupted::Recorded;
        wxString result;
        return Ended(startup::EndRunWithDamagedState(decision.found, now, result, report));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runend::Cleanup(m_state.GetResultsFileName());
        ASSERT_NO_FATAL_FAILURE(SaveBatteryRun(c.last));
        for (const wxString& state : {First(), Second()}) {
            if (c.damage && wxFileName::Exists(state))
                WriteFile(wxFileName(state).GetFullName().Prepend("bin/"), "<controllerstate>torn");
        }
        const wxArrayString files = ControllerState::GetReadingsFileNames();
        ASSERT_EQ(1u, files.size());
        const wxString lines = testsupport::TempFolder::Read(files[0]);
        const wxString path = m_state.GetResultsFileName();
        const wxString before = testsupport::TempFolder::Read(path);

        platform::AtomicFile::SetBeforeRenameHookForTesting([&path](const wxString& target) { return target != path; });
        wxString report;
        const bool ended = endFoundRun(c.first, kStart, report);
        platform::AtomicFile::SetBeforeRenameHookForTesting(nullptr);
        EXPECT_FALSE(ended);
        EXPECT_TRUE(report.StartsWith("Failed to save the results file " + path)) << report;
        EXPECT_TRUE(report.EndsWith(wxString::Format("the run's files are left as they are for a later start, which "
                                                     "ends the run once its result can be saved (its %d saved battery "
                                                     "readings stay in bin/%s); nothing restarts the benchmark for it",
                                                     c.last, wxFileName(files[0]).GetFullName())))
            << report;
        EXPECT_EQ(before, testsupport::TempFolder::Read(path));
        EXPECT_EQ(lines, testsupport::TempFolder::Read(files[0]));

        ASSERT_TRUE(endFoundRun(c.next, kStart + wxTimeSpan::Hours(1), report)) << report;
        runend::Cleanup(path);
        ResultsFile results;
        ASSERT_TRUE(results.Read(path, true));
        EXPECT_EQ(c.message, results.GetErrorMessage());
        EXPECT_EQ(c.readings, results.GetBatteryPoints());
        EXPECT_TRUE(report.Contains(c.message)) << report;
        // Ended once: nothing of the run is left for a start after it.
        EXPECT_FALSE(startup::RunTracesExist());
        EXPECT_FALSE(wxFileName::Exists(Path("bin/unsavedend.txt")));
    }
}

// An earlier run's readings file was left beside the run's: the run's is the
// one made last, whichever comes first by name; the other is kept aside. Where
// the run's is kept aside too (a damaged line), the result names both, a
// comma and a blank between them.
TEST_F(ThresholdRunTest, TheReadingsFileMadeLastIsTheRunsWhenItsStateIsLost)
{
    // Made long before the run's (its name holds the time it was made in
    // milliseconds), with fewer digits: by name it comes after the run's.
    const wxString old = "bin/ctrreadings-99999999999.txt";
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "the run's readings file damaged too" : "the run's readings file whole");
        ASSERT_NO_FATAL_FAILURE(RemoveReadingsFiles());
        ASSERT_NO_FATAL_FAILURE(SaveBatteryRun(6));
        const wxString runs = ControllerState::GetReadingsFileNames()[0];
        if (damaged) {
            wxString lines = testsupport::TempFolder::Read(runs);
            ASSERT_EQ(1u, lines.Replace(" 3,0.08 ", " 3,0.18 "));
            ASSERT_TRUE(wxFFile(runs, "wb").Write(lines));
        }
        ControllerState earlier;
        earlier.SetStartTimestamp(kStart);
        const wxString earlierState = Path("bin/earlier.xml");
        ASSERT_TRUE(earlier.Save(earlierState));
        earlier.AddBatteryPoint("1,0.50");
        ASSERT_TRUE(earlier.SaveReadings(earlierState));
        ASSERT_TRUE(wxRemoveFile(earlierState));
        ASSERT_TRUE(wxRenameFile(earlier.GetReadingsFileName(), Path(old)));
        ASSERT_EQ(2u, ControllerState::GetReadingsFileNames().size());

        wxString result;
        wxString report;
        ASSERT_TRUE(Ended(startup::EndRunWithDamagedState(unsavedend::kDamaged, kStart, result, report))) << report;
        runend::Cleanup(result);
        ResultsFile results;
        ASSERT_TRUE(results.Read(result, true));
        EXPECT_EQ(damaged ? "1,0.10,2,0.09" : kAllReadings, results.GetBatteryPoints());
        const wxString end = damaged ? "; the result keeps 2 battery readings the run saved; 5 saved battery readings "
                                       "that no result holds are kept in " +
                                           KeptAside(runs) + ", " + old + ".bad"
                                     : "; the result keeps 6 battery readings the run saved; 1 saved battery reading "
                                       "that no result holds is kept in " +
                                           old + ".bad";
        EXPECT_TRUE(results.GetErrorMessage().EndsWith(end)) << results.GetErrorMessage();
        EXPECT_TRUE(ControllerState::GetReadingsFileNames().empty());
        EXPECT_TRUE(wxFileName::FileExists(Path(old + ".bad")));
        ASSERT_TRUE(wxRemoveFile(Path(old + ".bad")));
    }
}

// The state files were deleted in the battery phase (the one there is
// before the threshold, both after it) and the notebook restarted: the
// traces of the run tell the start that a run is in progress. It ends as a
// damaged state ends it, keeping every saved reading; the clean-up removes
// its restart, and what is left is no trace of a run.
TEST_F(ThresholdRunTest, StateFilesDeletedInTheBatteryPhaseEndTheRunKeepingItsReadings)
{
    const struct {
        const char* name;
        int last;
        const char* kept;
    } cases[] = {
        {"before the threshold", 3, "1,0.10,2,0.09,3,0.08"},
        {"after the threshold", 6, kAllReadings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(RemoveReadingsFiles());
        ASSERT_NO_FATAL_FAILURE(SaveBatteryRun(c.last));
        ASSERT_TRUE(runend::WriteRestartValue("/opt/tidewell/bin"));
        wxRemoveFile(First());
        wxRemoveFile(Second());
        ASSERT_FALSE(startup::AnyStateFileExists());

        ControllerState state;
        const startup::ResumeDecision decision = startup::DecideResume(state);
        ASSERT_EQ(static_cast<int>(Resume::Lost), static_cast<int>(decision.outcome)) << decision.message;
        wxString result;
        wxString report;
        ASSERT_TRUE(Ended(startup::EndRunWithDamagedState(decision.found, kStart, result, report))) << report;
        runend::Cleanup(result);

        EXPECT_EQ(m_state.GetResultsFileName(), result);
        ResultsFile results;
        ASSERT_TRUE(results.Read(result, true));
        EXPECT_EQ(2007, results.GetErrorCode());
        EXPECT_EQ(-1.0, results.GetBatteryLife());
        EXPECT_EQ(c.kept, results.GetBatteryPoints());
        EXPECT_EQ(wxString::Format("The controller state files were missing at the restart, though the run had left "
                                   "its traces; the run cannot go on; the result keeps the %d battery readings the "
                                   "run saved",
                                   c.last),
                  results.GetErrorMessage());
        EXPECT_FALSE(platform::Registry().HasValue(runend::kRunKey, runend::kRunValue));
        EXPECT_FALSE(startup::RunTracesExist());
        wxArrayString kept;
        wxDir::GetAllFiles(Path("bin"), &kept, "*.bad*", wxDIR_FILES);
        EXPECT_TRUE(kept.empty()) << kept[0];
    }
}

// Without a state file each trace of a run, alone, tells a run whose state
// is lost from a new start; a result that records its run's end is none.
TEST_F(CompletionTest, EachTraceOfARunWithoutItsStateFilesIsARunInProgress)
{
    const struct {
        const char* name;
        std::function<void()> leave;
        Resume outcome;
    } cases[] = {
        {"nothing", [] {}, Resume::Fresh},
        {"a result that records its end", [&] { WriteResults(2, 2014); }, Resume::Fresh},
        {"a readings file",
         [&] {
             ASSERT_TRUE(m_state.Save(First()));
             ASSERT_TRUE(wxRemoveFile(First()));
         },
         Resume::Lost},
        {"the restart entry", [] { ASSERT_TRUE(runend::WriteRestartValue("/opt/tidewell/bin")); }, Resume::Lost},
        {"an unfinished result", [&] { WriteResults(2, 0); }, Resume::Lost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runend::Cleanup(wxString());
        wxRemoveFile(m_state.GetResultsFileName());
        c.leave();
        EXPECT_EQ(c.outcome != Resume::Fresh, startup::RunTracesExist());
        ControllerState state;
        EXPECT_EQ(static_cast<int>(c.outcome), static_cast<int>(startup::DecideResume(state).outcome));
    }
}

// The state the run saved for its planned restart, before its battery
// phase, put back after a kill in that phase: older than the readings the
// run saved since, it is damaged state, not a planned restart that would run
// the battery phase again from a half-empty battery.
// A readings file damaged as well (its first line does not verify, or it was
// cut to a torn line) holds no reading the state can take, but it holds
// lines: the state is as old all the same, and the file is kept aside.
TEST_F(CompletionTest, AStateFromBeforeTheBatteryPhaseWithSavedReadingsIsDamaged)
{
    const struct {
        const char* name;
        std::function<void(wxString&)> damage;  // of the readings file's text
        const char* points;                      // that the result keeps
        const char* note;                        // the message's end, before the kept file's name
    } cases[] = {
        {"readings saved", [](wxString&) {}, "1,0.50,2,0.40",
         "; the result keeps the 2 battery readings the run saved"},
        {"its first line does not verify",
         [](wxString& lines) { ASSERT_EQ(1u, lines.Replace(" 1,0.50 ", " 1,0.90 ")); }, "",
         "; 2 saved battery readings that no result holds are kept in "},
        {"cut to a torn line", [](wxString& lines) { lines.Truncate(5); }, "",
         "; a battery readings file that no result holds is kept in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(RemoveReadingsFiles());
        WriteResults(2, 0);
        ControllerState run;
        FillRunState(run, true);
        run.SetStartTimestamp(wxDateTime());
        run.SetBattery(true);
        ASSERT_TRUE(run.Save(First()));
        const wxString beforeRestart = ReadFile(First());
        {
            // Taken as it was, it is the planned restart.
            ControllerState state;
            EXPECT_EQ(static_cast<int>(Resume::Resumed), static_cast<int>(startup::DecideResume(state).outcome));
        }
        run.SetResume(false);
        run.SetStartTimestamp(kStart);
        ASSERT_TRUE(run.Save(First()));
        for (const char* reading : {"1,0.50", "2,0.40"}) {
            run.AddBatteryPoint(reading);
            ASSERT_TRUE(run.SaveReadings(First()));
        }
        const wxString readings = run.GetReadingsFileName();
        wxString lines = testsupport::TempFolder::Read(readings);
        ASSERT_NO_FATAL_FAILURE(c.damage(lines));
        ASSERT_TRUE(wxFFile(readings, "wb").Write(lines));
        WriteFile("bin/ctrstate.xml", beforeRestart);

        ControllerState state;
        const startup::ResumeDecision decision = startup::DecideResume(state);
        ASSERT_EQ(static_cast<int>(Resume::Stale), static_cast<int>(decision.outcome)) << decision.message;
        EXPECT_FALSE(startup::AnyStateFileExists());
        EXPECT_EQ(beforeRestart, ReadFile(First() + ".bad"));
        ASSERT_TRUE(wxRemoveFile(First() + ".bad"));
        wxString result;
        wxString report;
        ASSERT_TRUE(Ended(startup::EndRunWithDamagedState(decision.found, kStart, result, report))) << report;
        runend::Cleanup(result);
        ResultsFile results;
        ASSERT_TRUE(results.Read(result, true));
        EXPECT_EQ(2007, results.GetErrorCode());
        EXPECT_EQ(-1.0, results.GetBatteryLife());
        EXPECT_EQ(c.points, results.GetBatteryPoints());
        const bool kept = *c.points == '\0';
        EXPECT_EQ("The controller state file was older than the run's saved battery readings (it places the run before "
                  "its battery phase); the run cannot go on" +
                      wxString(c.note) + (kept ? KeptAside(readings) : wxString()),
                  results.GetErrorMessage());
        EXPECT_TRUE(ControllerState::GetReadingsFileNames().empty());
        if (kept) {
            EXPECT_EQ(lines, testsupport::TempFolder::Read(Path(KeptAside(readings))));
        }
    }
}

// The clean-up deletes a readings file only where the run's result holds its
// readings; any other is kept aside under its own name, and the log names it.
TEST_F(ThresholdRunTest, TheCleanupKeepsAsideEveryReadingsFileNoResultHolds)
{
    const auto tear = [](wxString& lines) { lines.Truncate(lines.find("6,0.05") + 3); };
    const auto damage = [](wxString& lines) { ASSERT_EQ(1u, lines.Replace(" 3,0.08 ", " 3,0.18 ")); };
    const struct {
        const char* name;
        const char* points;                      // of the result; none when null
        std::function<void(wxString&)> change;  // of the readings file's text; none when null
        bool forged;                             // the result no longer verifies
        bool kept;
    } cases[] = {
        {"the result holds them", kAllReadings, nullptr, false, false},
        {"the result holds them and a later one", "1,0.10,2,0.09,3,0.08,4,0.07,5,0.06,6,0.05,7,0.04", nullptr, false,
         false},
        {"a torn end, the result holds the rest", "1,0.10,2,0.09,3,0.08,4,0.07,5,0.06", tear, false, false},
        {"no result", nullptr, nullptr, false, true},
        {"the result holds fewer", "1,0.10,2,0.09", nullptr, false, true},
        {"a line damaged in the middle", kAllReadings, damage, false, true},
        {"a file whose bytes give no line", kAllReadings, [](wxString& lines) { lines = "1797 1,0.10"; }, false, true},
        {"a result whose signature no longer verifies", kAllReadings, nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(RemoveReadingsFiles());
        ASSERT_NO_FATAL_FAILURE(SaveBatteryRun(6));
        const wxString path = m_state.GetResultsFileName();
        if (c.points) {
            ResultsFile results;
            ASSERT_TRUE(results.Read(path, true));
            results.SetBatteryPoints(c.points);
            ASSERT_TRUE(results.Save(path));
        } else {
            ASSERT_TRUE(wxRemoveFile(path));
        }
        if (c.forged) {
            wxString text = testsupport::TempFolder::Read(path);
            ASSERT_EQ(1u, text.Replace("<projectname>Lab1<", "<projectname>Lab2<"));
            ASSERT_TRUE(wxFFile(path, "wb").Write(text));
        }
        const wxArrayString files = ControllerState::GetReadingsFileNames();
        ASSERT_EQ(1u, files.size());
        wxString lines = testsupport::TempFolder::Read(files[0]);
        if (c.change) {
            ASSERT_NO_FATAL_FAILURE(c.change(lines));
        }
        ASSERT_TRUE(wxFFile(files[0], "wb").Write(lines));

        m_log.Clear();
        runend::Cleanup(path);
        EXPECT_TRUE(ControllerState::GetReadingsFileNames().empty());
        const wxString keptAside = Path(KeptAside(files[0]));
        EXPECT_EQ(c.kept, wxFileName::FileExists(keptAside));
        if (c.kept) {
            EXPECT_EQ(lines, testsupport::TempFolder::Read(keptAside));
            EXPECT_TRUE(m_log.Contains(files[0] + " holds saved battery readings that no result holds; it was moved "
                                                  "to " + keptAside))
                << m_log.All();
        }
    }
}

// A line of garbage in the middle of the readings file, the state intact:
// the result keeps the readings before it; the lines after it, whole and
// verifiable, are no reason to delete the file: the clean-up keeps it
// aside, and the result names it with the readings it holds beyond the
// result's; only readings that no file holds any more are said to be lost.
TEST_F(ThresholdRunTest, AGarbageLineInTheMiddleKeepsTheReadingsFileAside)
{
    const struct {
        const char* name;
        int last;
        bool tear;            // the last line left unfinished too
        const char* message;  // before the name of the kept file
    } cases[] = {
        {"the finished run", 6, false,
         "The result keeps 2 battery readings the run saved; 4 saved battery readings that no result holds are kept "
         "in "},
        {"the finished run, its last line torn too", 6, true,
         "The result keeps 2 battery readings the run saved; 1 saved battery reading was lost (its saved line was "
         "torn or damaged); 3 saved battery readings that no result holds are kept in "},
        {"a run cut short before its threshold", 3, false,
         "Unexpected reboot occured during the battery run; the battery life is taken to the last battery reading; "
         "the result keeps 2 battery readings the run saved; 1 saved battery reading that no result holds is kept "
         "in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(RemoveReadingsFiles());
        ASSERT_NO_FATAL_FAILURE(SaveBatteryRun(c.last));
        const wxArrayString files = ControllerState::GetReadingsFileNames();
        ASSERT_EQ(1u, files.size());
        wxString lines = testsupport::TempFolder::Read(files[0]);
        const size_t third = lines.find('\n', lines.find('\n') + 1) + 1;
        lines.insert(third, "garbage\n");
        if (c.tear)
            lines.Truncate(lines.find("6,0.05") + 3);
        ASSERT_TRUE(wxFFile(files[0], "wb").Write(lines));

        ResultsFile results;
        if (c.last >= 4) {
            ASSERT_NO_FATAL_FAILURE(Finish(First(), results));
        } else {
            ControllerState state;
            ASSERT_EQ(static_cast<int>(Resume::UnexpectedReboot), static_cast<int>(startup::DecideResume(state).outcome));
            wxString report;
            ASSERT_EQ(static_cast<int>(resultcompletion::Interrupted::Recorded),
                      static_cast<int>(startup::EndInterruptedRun(state, m_aggregation, kStart, report)))
                << report;
            ASSERT_TRUE(results.Read(m_state.GetResultsFileName(), true));
        }
        runend::Cleanup(m_state.GetResultsFileName());
        EXPECT_EQ("1,0.10,2,0.09", results.GetBatteryPoints());
        const wxString keptAside = KeptAside(files[0]);
        EXPECT_EQ(c.message + keptAside, results.GetErrorMessage());
        EXPECT_EQ(lines, testsupport::TempFolder::Read(Path(keptAside)));
        EXPECT_TRUE(ControllerState::GetReadingsFileNames().empty());
    }
}

// A run whose readings file lost every line its state counts (a power loss
// before their write-back) was cut short after readings were saved: it is
// not said to have ended before its first reading, however few it lost.
TEST_F(CompletionTest, AnInterruptedRunThatLostEveryReadingSavedSaysSo)
{
    const struct {
        std::vector<const char*> readings;
        const char* lost;
    } cases[] = {
        {{"1,0.50"}, "1 saved battery reading was lost (its saved line was torn or damaged); the result keeps the "
                     "readings before it"},
        {{"1,0.50", "2,0.40", "3,0.30"}, "3 saved battery readings were lost (their saved lines were torn or "
                                         "damaged); the result keeps the readings before them"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lost);
        ASSERT_NO_FATAL_FAILURE(RemoveReadingsFiles());
        ControllerState saved;
        FillRunState(saved, false);
        saved.SetBattery(true);
        ASSERT_TRUE(saved.Save(First()));
        for (const char* reading : c.readings) {
            saved.AddBatteryPoint(reading);
            ASSERT_TRUE(saved.SaveReadings(First()));
        }
        // The state file counts the lines it saw.
        ASSERT_TRUE(saved.Save(First()));
        ASSERT_NO_FATAL_FAILURE(WriteResults(2, 0));
        const wxArrayString files = ControllerState::GetReadingsFileNames();
        ASSERT_EQ(1u, files.size());
        ASSERT_TRUE(wxFFile(files[0], "wb").Write(wxString()));

        ControllerState state;
        const startup::ResumeDecision decision = startup::DecideResume(state);
        ASSERT_EQ(static_cast<int>(Resume::UnexpectedReboot), static_cast<int>(decision.outcome)) << decision.message;
        wxString report;
        ASSERT_EQ(static_cast<int>(resultcompletion::Interrupted::Recorded),
                  static_cast<int>(startup::EndInterruptedRun(state, m_aggregation, kStart, report)))
            << report;
        ResultsFile results;
        ASSERT_TRUE(results.Read(m_state.GetResultsFileName(), true));
        EXPECT_EQ(2014, results.GetErrorCode());
        EXPECT_EQ(wxString("Unexpected reboot occured during the battery run; ") + c.lost, results.GetErrorMessage());
        EXPECT_EQ(-1.0, results.GetBatteryLife());
    }
}

TEST_F(CompletionTest, AnInterruptedRunWithoutAResultLeavesNoEmptyFolder)
{
    wxString report;
    EXPECT_EQ(static_cast<int>(resultcompletion::Interrupted::NoResult),
              static_cast<int>(startup::EndInterruptedRun(m_state, m_aggregation, kStart, report)));
    EXPECT_FALSE(wxFileName::DirExists(m_state.GetProjectDir())) << report;

    // A folder with something in it is only reported.
    ASSERT_TRUE(m_state.CreateProjectDir());
    ASSERT_TRUE(wxFFile(m_state.GetProjectDir() + "scriptlog.txt", "w").Write("x"));
    EXPECT_EQ(static_cast<int>(resultcompletion::Interrupted::NoResult),
              static_cast<int>(startup::EndInterruptedRun(m_state, m_aggregation, kStart, report)));
    EXPECT_TRUE(wxFileName::DirExists(m_state.GetProjectDir()));
    EXPECT_TRUE(report.Contains(m_state.GetProjectDir()));
}

// The result of a run cut short in its battery phase was deleted: nothing
// tells that it was never saved; the readings it saved are kept aside, and the
// report says how many and where.
TEST_F(ThresholdRunTest, AnInterruptedRunWhoseResultIsGoneKeepsItsReadingsAside)
{
    ASSERT_NO_FATAL_FAILURE(RemoveReadingsFiles());
    ASSERT_NO_FATAL_FAILURE(SaveBatteryRun(3));
    const wxString readings = ControllerState::GetReadingsFileNames()[0];
    ASSERT_TRUE(wxRemoveFile(m_state.GetResultsFileName()));
    ControllerState state;
    ASSERT_EQ(static_cast<int>(Resume::UnexpectedReboot), static_cast<int>(startup::DecideResume(state).outcome));
    wxString report;
    EXPECT_EQ(static_cast<int>(resultcompletion::Interrupted::NoResult),
              static_cast<int>(startup::EndInterruptedRun(state, m_aggregation, kStart, report)));
    runend::Cleanup(wxString());
    EXPECT_EQ("No result of the interrupted run was found at " + m_state.GetResultsFileName() +
                  " (not saved yet, or deleted); its empty folder " + m_state.GetProjectDir() +
                  " was removed; 3 saved battery readings that no result holds are kept in " + KeptAside(readings) +
                  ".",
              report);
    EXPECT_TRUE(wxFileName::FileExists(Path(KeptAside(readings))));
}

// The log of a run whose end a start before could not save is in its folder
// already: the log of the start that ends it follows it there.
TEST_F(StartupTest, TheRunLogGoesIntoItsFolderAfterTheLogThere)
{
    const wxString folder = Path("Results/Lab1-2014-03-01 08.00/");
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    for (const char* there : {"", "the start that could not save it\n"}) {
        SCOPED_TRACE(there);
        wxRemoveFile(folder + "applog.txt");
        if (*there)
            WriteFile("Results/Lab1-2014-03-01 08.00/applog.txt", there);
        WriteFile("bin/applog.txt", "the start that ends the run\n");
        runend::MoveApplicationLogToFolder(folder, nullptr);
        EXPECT_EQ(wxString(there) + "the start that ends the run\n", ReadFile(folder + "applog.txt"));
        EXPECT_FALSE(wxFileName::Exists(Path("bin/applog.txt")));
    }
}

TEST_F(StartupTest, UnusableStateFilesAreMovedAsideNotDeleted)
{
    WriteFile("bin/ctrstate.xml", "<config>torn");
    Save(false, wxDateTime(), Second(), [](ControllerState& s) { s.SetProjectName("tampered"); });
    // A changed byte breaks the signature.
    wxString text = testsupport::TempFolder::Read(Second());
    text.Replace("tampered", "tamperee");
    WriteFile("bin/ctrstate2.xml", text);
    ControllerState state;
    EXPECT_EQ(static_cast<int>(Resume::Corrupted), static_cast<int>(startup::DecideResume(state).outcome));
    EXPECT_FALSE(startup::AnyStateFileExists());
    EXPECT_EQ("<config>torn", testsupport::TempFolder::Read(First() + ".bad"));
    EXPECT_EQ(text, testsupport::TempFolder::Read(Second() + ".bad"));

    // A folder in place of a state file is not passed over as no file.
    ASSERT_TRUE(wxFileName::Mkdir(First()));
    EXPECT_TRUE(startup::AnyStateFileExists());
    EXPECT_EQ(static_cast<int>(Resume::Corrupted), static_cast<int>(startup::DecideResume(state).outcome));
    EXPECT_FALSE(wxFileName::Exists(First()));
    EXPECT_TRUE(wxFileName::DirExists(First() + ".bad2"));
}

// Only a run, or a start that ended with an error, writes bin/applog.txt: a
// log found there at a fresh start is one that no run moved into its project
// folder (a run killed before it could move it). It is moved aside, and of
// the logs set aside only the latest stay.
TEST_F(StartupTest, ALeftOverRunLogIsMovedAsideAndOnlyTheLatestSetAsideLogsAreKept)
{
    WriteFile("bin/applog.txt", "a run killed early\n");
    EXPECT_TRUE(startup::SetAsideLeftoverLog());
    EXPECT_FALSE(wxFileName::Exists(Path("bin/applog.txt")));
    EXPECT_EQ("a run killed early\n", ReadFile(Path("bin/applog.txt.bad")));
    EXPECT_TRUE(m_log.Contains("is the log of an earlier start that no run moved into its project folder"));
    EXPECT_TRUE(startup::SetAsideLeftoverLog());

    // Many starts after runs that were killed: each log set aside is newer.
    WriteFile("bin/ctrstate.xml.bad", "not a log");
    WriteFile("bin/applog.txt.badly", "not set aside");
    const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(Path("bin/applog.txt.bad").utf8_string(), base);
    const size_t runs = 2 * startup::kKeptSetAsideLogs;
    for (size_t run = 1; run <= runs; ++run) {
        WriteFile("bin/applog.txt", wxString::Format("run %zu\n", run));
        std::filesystem::last_write_time(Path("bin/applog.txt").utf8_string(), base + std::chrono::minutes(run));
        EXPECT_TRUE(startup::SetAsideLeftoverLog());
    }
    wxArrayString kept;
    wxDir::GetAllFiles(Path("bin"), &kept, "applog.txt.bad*", wxDIR_FILES);
    kept.Sort();
    wxArrayString expected;
    for (size_t run = runs - startup::kKeptSetAsideLogs + 1; run <= runs; ++run)
        expected.Add(wxString::Format("run %zu\n", run));
    wxArrayString contents;
    for (const wxString& file : kept) {
        if (!file.EndsWith(".badly"))
            contents.Add(ReadFile(file));
    }
    contents.Sort();
    expected.Sort();
    EXPECT_EQ(expected, contents);
    EXPECT_EQ("not a log", ReadFile(Path("bin/ctrstate.xml.bad")));
    EXPECT_EQ("not set aside", ReadFile(Path("bin/applog.txt.badly")));
}

TEST_F(StartupTest, CleanupRemovesTheRestartAndTheStateFiles)
{
    ASSERT_TRUE(runend::WriteRestartValue("/opt/tidewell/bin"));
    wxString command;
    ASSERT_TRUE(platform::Registry().ReadString(runend::kRunKey, runend::kRunValue, command));
    EXPECT_EQ("\"/opt/tidewell/bin/Tidewell 2014\"", command);
    // The autostart entry starts the program path as one argument.
    wxArrayString argv;
    ASSERT_TRUE(platform::AutostartFolder(Path("autostart")).ReadArguments(runend::kRunValue, argv));
    ASSERT_EQ(1u, argv.size());
    EXPECT_EQ("/opt/tidewell/bin/Tidewell 2014", argv[0]);

    Save(true, wxDateTime(), First());
    Save(true, wxDateTime(), Second());
    ASSERT_FALSE(ControllerState::GetReadingsFileNames().empty());
    runend::Cleanup(wxString());
    EXPECT_FALSE(platform::Registry().HasValue(runend::kRunKey, runend::kRunValue));
    EXPECT_FALSE(platform::AutostartFolder(Path("autostart")).ReadArguments(runend::kRunValue, argv));
    EXPECT_FALSE(startup::AnyStateFileExists());
    EXPECT_TRUE(ControllerState::GetReadingsFileNames().empty());

    // A folder in place of a state file is moved aside, not passed over.
    ASSERT_TRUE(wxFileName::Mkdir(First()));
    Save(true, wxDateTime(), Second());
    runend::Cleanup(wxString());
    EXPECT_FALSE(startup::AnyStateFileExists());
    EXPECT_TRUE(wxFileName::DirExists(First() + ".bad"));
}

// A store damaged during the run has lost the Run value: its autostart entry
// goes all the same.
TEST_F(StartupTest, CleanupRemovesTheRestartWhateverTheStoreHolds)
{
    const struct {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"not UTF-8", [&] { WriteFile("registry.ini", "[HKLM/Software]\nName=\xff\xfe\n"); }},
        {"Run section header broken",
         [&] {
             wxString text = testsupport::TempFolder::Read(Path("registry.ini"));
             text.Replace("[", "[[");
             WriteFile("registry.ini", text);
         }},
        {"a folder", [&] {
             ASSERT_TRUE(wxRemoveFile(Path("registry.ini")));
             ASSERT_TRUE(wxFileName::Mkdir(Path("registry.ini")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (wxFileName::DirExists(Path("registry.ini"))) {
            ASSERT_TRUE(wxFileName::Rmdir(Path("registry.ini")));
        }
        ASSERT_TRUE(runend::WriteRestartValue("/opt/tidewell/bin"));
        c.damage();
        ASSERT_FALSE(platform::Registry().HasValue(runend::kRunKey, runend::kRunValue));
        runend::Cleanup(wxString());
        wxArrayString argv;
        EXPECT_FALSE(platform::AutostartFolder(Path("autostart")).ReadArguments(runend::kRunValue, argv));
    }
}

TEST_F(StartupTest, ModeRulesResetTestOptionsOutsideDebugMode)
{
    ControllerState state;
    startup::SetStateDefaults(state);
    EXPECT_EQ("Tidewell 2014", state.GetBenchmark());
    EXPECT_EQ(120, state.GetRetryWait());
    EXPECT_DOUBLE_EQ(0.07, state.GetBatteryThreshold());
    state.SetNoReboot(true);
    state.SetBattery(false);
    state.SetIdleMult(3.0);
    startup::ApplyModeRules(state);
    EXPECT_FALSE(state.GetNoReboot());
    EXPECT_TRUE(state.GetBattery());
    EXPECT_DOUBLE_EQ(1.0, state.GetIdleMult());

    state.SetDebug(true);
    state.SetNoReboot(true);
    state.SetRetryMax(3);
    startup::ApplyModeRules(state);
    EXPECT_TRUE(state.GetNoReboot());
    EXPECT_EQ(0, state.GetRetryMax());
    EXPECT_EQ(0, state.GetRetryWait());
}

}  // namespace
