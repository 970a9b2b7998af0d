/*
 * Tests how ControllerState keeps a run's state on disk. Save writes every value as signed XML,
 * and a verified Read takes a file only when its schema and signature hold, keeping the previous
 * values when it refuses one. Saves alternate between the state file and its backup. Battery
 * readings go to a separate readings file: SaveReadings appends lines to it, and Read checks them
 * as a chain against the saves the state file counts. Reset keeps options and clears run values,
 * and the project folder is named from the project name and start time.
 */
#include "controller/ControllerState.h"
#include "core/KeyFile.h"
#include "platform/AtomicFile.h"
#include "tests/controller/ControllerTestSupport.h"

#include <wx/filename.h>

#include <functional>

namespace {

using controllertest::InstallationTest;

// Holds helpers shared by the state tests and by the battery readings tests derived from this
// fixture.
class ControllerStateTest : public InstallationTest {
protected:
    // A state in which every value differs from its default.
    static void FillEveryValue(ControllerState& state)
    {
        state.SetDebug(true);
        state.SetInstrument(true);
        state.SetVerbose(true);
        state.SetResume(true);
        state.SetNoReboot(true);
        state.SetNoAutoConfig(2);
        state.SetExitApplication(true);
        state.SetFirstRun(true);
        state.SetNoSysInfo(true);
        state.SetStopBenchmark(true);
        state.SetConditioningRun(false);
        state.SetProcessIdleTask(false);
        state.SetCompletedRun(true);
        state.SetExpectedDisconnect(true);
        state.SetIpAddress("192.0.2.7");
        state.SetLocal(false);
        state.SetIteration(3);
        state.SetCurrentIteration(2);
        state.SetProjectName("Lab & <Bench>");
        state.SetScreenResolution("1920x1080");
        state.SetResultsFileName("/results/Lab.fdr");
        state.SetTotalScripts(40);
        state.SetScriptCount(17);
        state.SetRebootScriptCount(15);
        state.SetRetryCount(1);
        state.SetRetryMax(3);
        state.SetRetryWait(30);
        state.SetErrorCode(2003);
        state.SetTimerState(5);
        state.SetMeasureItemIndex(9);
        state.SetTimestamp(1388667900);  // 2014-01-02 13:05:00 UTC
        state.SetBenchmark("Tidewell 2014");
        state.SetBattery(true);
        state.SetBatteryThreshold(0.07);
        // The 250 ms part is not kept: the start time read back equals the same moment at whole
        // seconds.
        state.SetStartTimestamp(wxDateTime(2, wxDateTime::Jan, 2014, 14, 5, 30, 250));
        state.SetEndTimestamp(wxDateTime(2, wxDateTime::Jan, 2014, 19, 45, 0));
        state.SetBatteryInterval(60);
        state.AddBatteryPoint("0,0.98");
        state.AddBatteryPoint("1,i");
        state.SetIdleMult(1.5);
        state.SetMinIters(2);
        // The fifth constructor flag is the selection. Media is built with it false, and after a
        // save and a read only office and web come back, so only selected groups are recorded.
        GroupItem office("office", "", "", true, true, true);
        GroupItem media("media", "", "", true, false, true);
        GroupItem web("web", "", "", true, true, true);
        state.SetSelectedGroups({&office, &media, &web});
    }

    // Compares every getter of the two states. Timestamps compare their validity first and their
    // ticks only when both are valid, so an invalid time on both sides counts as equal.
    static void ExpectSameValues(const ControllerState& a, const ControllerState& b)
    {
        EXPECT_EQ(a.GetDebug(), b.GetDebug());
        EXPECT_EQ(a.GetInstrument(), b.GetInstrument());
        EXPECT_EQ(a.GetVerbose(), b.GetVerbose());
        EXPECT_EQ(a.GetResume(), b.GetResume());
        EXPECT_EQ(a.GetNoReboot(), b.GetNoReboot());
        EXPECT_EQ(a.GetNoAutoConfig(), b.GetNoAutoConfig());
        EXPECT_EQ(a.GetExitApplication(), b.GetExitApplication());
        EXPECT_EQ(a.GetFirstRun(), b.GetFirstRun());
        EXPECT_EQ(a.GetNoSysInfo(), b.GetNoSysInfo());
        EXPECT_EQ(a.GetStopBenchmark(), b.GetStopBenchmark());
        EXPECT_EQ(a.GetConditioningRun(), b.GetConditioningRun());
        EXPECT_EQ(a.GetProcessIdleTask(), b.GetProcessIdleTask());
        EXPECT_EQ(a.GetCompletedRun(), b.GetCompletedRun());
        EXPECT_EQ(a.GetExpectedDisconnect(), b.GetExpectedDisconnect());
        EXPECT_EQ(a.GetIpAddress(), b.GetIpAddress());
        EXPECT_EQ(a.GetLocal(), b.GetLocal());
        EXPECT_EQ(a.GetIteration(), b.GetIteration());
        EXPECT_EQ(a.GetCurrentIteration(), b.GetCurrentIteration());
        EXPECT_EQ(a.GetProjectName(), b.GetProjectName());
        EXPECT_EQ(a.GetScreenResolution(), b.GetScreenResolution());
        EXPECT_EQ(a.GetResultsFileName(), b.GetResultsFileName());
        EXPECT_EQ(a.GetTotalScripts(), b.GetTotalScripts());
        EXPECT_EQ(a.GetScriptCount(), b.GetScriptCount());
        EXPECT_EQ(a.GetRebootScriptCount(), b.GetRebootScriptCount());
        EXPECT_EQ(a.GetRetryCount(), b.GetRetryCount());
        EXPECT_EQ(a.GetRetryMax(), b.GetRetryMax());
        EXPECT_EQ(a.GetRetryWait(), b.GetRetryWait());
        EXPECT_EQ(a.GetErrorCode(), b.GetErrorCode());
        EXPECT_EQ(a.GetTimerState(), b.GetTimerState());
        EXPECT_EQ(a.GetMeasureItemIndex(), b.GetMeasureItemIndex());
        EXPECT_EQ(a.GetTimestamp().GetTicks(), b.GetTimestamp().GetTicks());
        EXPECT_EQ(a.GetBenchmark(), b.GetBenchmark());
        EXPECT_EQ(a.GetBattery(), b.GetBattery());
        EXPECT_DOUBLE_EQ(a.GetBatteryThreshold(), b.GetBatteryThreshold());
        EXPECT_EQ(a.GetStartTimestamp().IsValid(), b.GetStartTimestamp().IsValid());
        if (a.GetStartTimestamp().IsValid() && b.GetStartTimestamp().IsValid()) {
            EXPECT_EQ(a.GetStartTimestamp().GetTicks(), b.GetStartTimestamp().GetTicks());
        }
        EXPECT_EQ(a.GetEndTimestamp().IsValid(), b.GetEndTimestamp().IsValid());
        if (a.GetEndTimestamp().IsValid() && b.GetEndTimestamp().IsValid()) {
            EXPECT_EQ(a.GetEndTimestamp().GetTicks(), b.GetEndTimestamp().GetTicks());
        }
        EXPECT_EQ(a.GetBatteryInterval(), b.GetBatteryInterval());
        EXPECT_EQ(a.GetBatteryPoints(), b.GetBatteryPoints());
        EXPECT_DOUBLE_EQ(a.GetIdleMult(), b.GetIdleMult());
        EXPECT_EQ(a.GetMinIters(), b.GetMinIters());
        EXPECT_EQ(a.GetSelectedGroups(), b.GetSelectedGroups());
    }

    // Saves a state whose one value tells the versions apart.
    wxString SaveState(const wxString& fileName, int scriptCount)
    {
        ControllerState state;
        FillEveryValue(state);
        // Only the script count differs between such saves, so a test can tell which save a file
        // holds.
        state.SetScriptCount(scriptCount);
        EXPECT_TRUE(state.Save(fileName));
        return fileName;
    }
};

TEST_F(ControllerStateTest, EveryValueSurvivesSaveAndVerifiedRead)
{
    ControllerState saved;
    FillEveryValue(saved);
    ASSERT_TRUE(saved.Save(ControllerState::GetStateFileName()));

    ControllerState read;
    ASSERT_TRUE(read.Read(ControllerState::GetStateFileName(), true));
    ExpectSameValues(saved, read);
    // Battery points come back in the order they were added, joined by commas.
    EXPECT_EQ("0,0.98,1,i", read.GetBatteryPoints());
    EXPECT_EQ(wxArrayString(2, std::vector<wxString>{"office", "web"}.data()), read.GetSelectedGroups());
    EXPECT_EQ(wxDateTime(2, wxDateTime::Jan, 2014, 14, 5, 30).GetTicks(), read.GetStartTimestamp().GetTicks());

    const wxString text = ReadFile(ControllerState::GetStateFileName());
    // Doubles are written with six decimals, and the project name is XML-escaped in the file.
    EXPECT_TRUE(text.Contains("<batterythreshold>0.070000</batterythreshold>"));
    EXPECT_TRUE(text.Contains("<idlemult>1.500000</idlemult>"));
    EXPECT_TRUE(text.Contains("<projectname>Lab &amp; &lt;Bench&gt;</projectname>"));
}

TEST_F(ControllerStateTest, NewStateHasTheDocumentedDefaults)
{
    ControllerState fresh;
    // Conditioning, idle tasks and local are on for a fresh state, with an iteration count of -1,
    // a timer state of 2, an idle multiplier of 1 and a minimum of 1 iteration.
    EXPECT_TRUE(fresh.GetConditioningRun());
    EXPECT_TRUE(fresh.GetProcessIdleTask());
    EXPECT_TRUE(fresh.GetLocal());
    EXPECT_EQ(-1, fresh.GetIteration());
    EXPECT_EQ(2, fresh.GetTimerState());
    EXPECT_DOUBLE_EQ(1.0, fresh.GetIdleMult());
    EXPECT_EQ(1, fresh.GetMinIters());
    EXPECT_FALSE(fresh.GetStartTimestamp().IsValid());
    ASSERT_TRUE(fresh.Save(Path("bin/fresh.xml")));

    const wxString text = ReadFile(Path("bin/fresh.xml"));
    // An invalid start time is written as the text "invalid" and an empty group list as an empty
    // element; both read back as they were.
    EXPECT_TRUE(text.Contains("<starttimestamp>invalid</starttimestamp>"));
    EXPECT_TRUE(text.Contains("<selectedgroups/>"));
    ControllerState read;
    ASSERT_TRUE(read.Read(Path("bin/fresh.xml"), true));
    ExpectSameValues(fresh, read);
}

TEST_F(ControllerStateTest, ResetKeepsTheOptionsAndClearsTheRun)
{
    ControllerState state;
    FillEveryValue(state);
    // These values are not touched by FillEveryValue. They show Reset clearing the messages and
    // the wireless address while keeping the continuous flag.
    state.SetWirelessIpAddress("192.0.2.9");
    state.SetErrorMessage("lost");
    state.SetShutdownMessage("ERROR: ...");
    state.SetContinuous(true);
    state.Reset();

    // Options set before Reset survive it.
    EXPECT_TRUE(state.GetDebug());
    EXPECT_TRUE(state.GetBattery());
    EXPECT_DOUBLE_EQ(0.07, state.GetBatteryThreshold());
    EXPECT_DOUBLE_EQ(1.5, state.GetIdleMult());
    EXPECT_EQ(2, state.GetMinIters());
    EXPECT_EQ(3, state.GetRetryMax());
    EXPECT_EQ(30, state.GetRetryWait());
    EXPECT_EQ("192.0.2.7", state.GetIpAddress());
    EXPECT_TRUE(state.GetExitApplication());
    EXPECT_TRUE(state.GetContinuous());

    // Run values go back: the iteration to -1 as in a fresh state, the counts and error code to 0,
    // the name, readings and messages to empty, and the end time to invalid.
    EXPECT_FALSE(state.GetResume());
    EXPECT_FALSE(state.GetConditioningRun());
    EXPECT_FALSE(state.GetProcessIdleTask());
    EXPECT_FALSE(state.GetCompletedRun());
    EXPECT_EQ(-1, state.GetIteration());
    EXPECT_EQ(0, state.GetScriptCount());
    EXPECT_EQ(0, state.GetRetryCount());
    EXPECT_EQ(0, state.GetErrorCode());
    EXPECT_EQ("", state.GetProjectName());
    EXPECT_EQ("", state.GetBatteryPoints());
    EXPECT_FALSE(state.GetEndTimestamp().IsValid());
    EXPECT_TRUE(state.GetSelectedGroups().empty());
    EXPECT_EQ("", state.GetWirelessIpAddress());
    EXPECT_EQ("", state.GetErrorMessage());
    EXPECT_EQ("", state.GetShutdownMessage());
}

TEST_F(ControllerStateTest, MissingValuesReadAsEmptyButTheGroupListMustBeThere)
{
    // Root element, namespaces and schema location of a state file. The two files below differ
    // only in their configdata.
    const wxString head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<controllerstate xmlns=\"http://www.tidewell.example/2014\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.tidewell.example/2014 CtrState.xsd\">\n<configdata>\n";
    WriteFile("bin/sparse.xml", head + "<debug>true</debug><selectedgroups><group>web</group></selectedgroups>\n"
                                       "</configdata>\n</controllerstate>\n");
    WriteFile("bin/nogroups.xml", head + "<debug>false</debug><iteration>8</iteration>\n</configdata>\n</controllerstate>\n");

    ControllerState state;
    // Set before reading, so the check below shows that a value absent from the file is set to 0
    // rather than kept.
    state.SetBatteryThreshold(0.5);
    ASSERT_TRUE(state.Read(Path("bin/sparse.xml"), false));
    EXPECT_TRUE(state.GetDebug());
    EXPECT_DOUBLE_EQ(0.0, state.GetBatteryThreshold());
    // Absent values read as empty, not as a fresh state's defaults: iteration 0 rather than -1,
    // and local false rather than true.
    EXPECT_EQ(0, state.GetIteration());
    EXPECT_FALSE(state.GetLocal());
    EXPECT_FALSE(state.GetEndTimestamp().IsValid());

    // The group list is required by the schema; the refused file changes nothing.
    EXPECT_FALSE(state.Read(Path("bin/nogroups.xml"), false));
    EXPECT_TRUE(m_log.Contains("ControllerState::Read: unable to read state file"));
    EXPECT_TRUE(state.GetDebug());
    EXPECT_EQ(0, state.GetIteration());
    EXPECT_EQ(wxArrayString(1, std::vector<wxString>{"web"}.data()), state.GetSelectedGroups());
}

TEST_F(ControllerStateTest, DamagedFilesAreRefusedAndTheLastGoodValuesStay)
{
    const wxString good = SaveState(Path("bin/good.xml"), 17);
    wxString tampered = ReadFile(good);
    // The edit changes signed content, so only verification can notice it.
    ASSERT_TRUE(tampered.Replace("<scriptcount>17<", "<scriptcount>18<"));
    WriteFile("bin/tampered.xml", tampered);
    wxString upperSignature = ReadFile(good);
    // Skips the eleven characters of "<signature>" and upper-cases the first 40 characters of the
    // signature text.
    const int at = upperSignature.Find("<signature>") + 11;
    upperSignature = upperSignature.Left(at) + upperSignature.Mid(at, 40).Upper() + upperSignature.Mid(at + 40);
    WriteFile("bin/uppersig.xml", upperSignature);
    // Half a file cannot be parsed.
    WriteFile("bin/truncated.xml", ReadFile(good).Left(ReadFile(good).length() / 2));
    // Well-formed XML with a different root element.
    WriteFile("bin/otherroot.xml", "<?xml version=\"1.0\"?>\n<state/>\n");

    struct Case {
        const char* file;
        const char* line;
    } cases[] = {
        {"bin/tampered.xml", "ControllerState::Read: failed to validate state file signature"},
        // The schema already refuses a signature that is not lower-case hex.
        {"bin/uppersig.xml", "ControllerState::Read: unable to read state file"},
        {"bin/truncated.xml", "ControllerState::Read: unable to read state file"},
        {"bin/otherroot.xml", "ControllerState::Read: unable to read state file"},
        {"bin/absent.xml", "ControllerState::Read: State file"},
    };
    // A good read first sets the script count to 17, so each refused read can be checked to keep
    // it.
    ControllerState state;
    ASSERT_TRUE(state.Read(good, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_log.Clear();
        EXPECT_FALSE(state.Read(Path(c.file), true));
        EXPECT_TRUE(m_log.Contains(c.line));
        EXPECT_EQ(17, state.GetScriptCount());
    }
    // Without verification the edited file is taken as it stands.
    EXPECT_TRUE(state.Read(Path("bin/tampered.xml"), false));
    EXPECT_EQ(18, state.GetScriptCount());
}

TEST_F(ControllerStateTest, AFailedSaveLeavesThePreviousFileWhole)
{
    const wxString path = SaveState(ControllerState::GetStateFileName(), 17);
    const wxString before = ReadFile(path);
    // The hook answers false only for the state file's path. The save of that file is then
    // expected to fail, leaving the old file in place.
    platform::AtomicFile::SetBeforeRenameHookForTesting([&path](const wxString& target) { return target != path; });
    ControllerState next;
    next.SetScriptCount(18);
    const bool saved = next.Save(path);
    // The hook is cleared right after the save, before any check, so later saves are not refused.
    platform::AtomicFile::SetBeforeRenameHookForTesting(nullptr);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(m_log.Contains("ControllerState::Save: failed to save state file"));
    EXPECT_EQ(before, ReadFile(path));
    ControllerState read;
    ASSERT_TRUE(read.Read(path, true));
    EXPECT_EQ(17, read.GetScriptCount());
    // A save into a folder that does not exist fails as well.
    EXPECT_FALSE(next.Save(Path("no/such/folder/ctrstate.xml")));
}

TEST_F(ControllerStateTest, SavesAlternateBetweenTheTwoFilesAtTheBatteryThreshold)
{
    EXPECT_EQ(Path("bin/ctrstate.xml"), ControllerState::GetStateFileName());
    EXPECT_EQ(Path("bin/ctrstate2.xml"), ControllerState::GetBackupStateFileName());
    EXPECT_EQ(ControllerState::GetBackupStateFileName(),
              ControllerState::GetOtherStateFileName(ControllerState::GetStateFileName()));
    EXPECT_EQ(ControllerState::GetStateFileName(),
              ControllerState::GetOtherStateFileName(ControllerState::GetBackupStateFileName()));
    // Any path other than the backup maps to the main state file.
    EXPECT_EQ(ControllerState::GetStateFileName(), ControllerState::GetOtherStateFileName(Path("bin/other.xml")));

    // Three readings at or below the threshold, a minute apart, as the
    // controller saves them: each save goes to the file the last one did not.
    ControllerState state;
    state.SetBattery(true);
    state.SetBatteryThreshold(0.07);
    wxString path = ControllerState::GetStateFileName();
    const wxDateTime first(2, wxDateTime::Jan, 2014, 20, 0, 0);
    for (int reading = 0; reading < 3; ++reading) {
        // Readings at minutes 300, 301 and 302, with the charge going from 0.06 down to 0.04, each
        // below the 0.07 threshold.
        state.AddBatteryPoint(wxString::Format("%d,0.0%d", 300 + reading, 6 - reading));
        state.SetCompletedRun(true);
        state.SetEndTimestamp(first + wxTimeSpan::Minutes(reading));
        ASSERT_TRUE(state.Save(path));
        // Each next save goes to the other file, so the three saves land in main, backup, main.
        path = ControllerState::GetOtherStateFileName(path);
    }

    // Either file gives every reading of the readings file they share: the
    // older one too, as it must when the newer one is found damaged.
    for (const wxString& file : {ControllerState::GetStateFileName(), ControllerState::GetBackupStateFileName()}) {
        SCOPED_TRACE(file);
        ControllerState read;
        ASSERT_TRUE(read.Read(file, true));
        // Even the backup, saved before the third reading, reports that reading's end time, so the
        // end time comes with the shared readings.
        EXPECT_EQ((first + wxTimeSpan::Minutes(2)).GetTicks(), read.GetEndTimestamp().GetTicks());
        EXPECT_EQ("300,0.06,301,0.05,302,0.04", read.GetBatteryPoints());
        EXPECT_EQ(0, read.GetReadingsLost());
    }
}

// The state of a battery run as saved when it starts, and readings saved
// after it as the controller does before the threshold: appended to the
// readings file, the state file untouched.
class BatteryReadingsTest : public ControllerStateTest {
protected:
    // The run's start time; AddReadings stamps each end time relative to it.
    const wxDateTime m_start{2, wxDateTime::Jan, 2014, 14, 0, 0};

    // Saves the state as a battery run starts, before any reading, and returns the state file's
    // path.
    wxString StartRun(ControllerState& state)
    {
        state.SetBattery(true);
        state.SetBatteryThreshold(0.07);
        state.SetStartTimestamp(m_start);
        const wxString path = ControllerState::GetStateFileName();
        EXPECT_TRUE(state.Save(path));
        return path;
    }
    // Adds one reading per minute from `from` to `to`, with a charge of 0.(90 - minute), so minute
    // 1 gives "1,0.89". The end time moves to the last minute.
    static void AddReadings(ControllerState& state, int from, int to, const wxDateTime& start)
    {
        for (int minute = from; minute <= to; ++minute)
            state.AddBatteryPoint(wxString::Format("%d,0.%02d", minute, 90 - minute));
        state.SetEndTimestamp(start + wxTimeSpan::Minutes(to));
    }
    // Exactly one readings file is expected. With none, an empty name is returned so that the
    // failing expectation is not followed by indexing an empty list.
    wxString ReadingsFile() const
    {
        const wxArrayString files = ControllerState::GetReadingsFileNames();
        EXPECT_EQ(1u, files.size());
        return files.empty() ? wxString() : files[0];
    }
};

TEST_F(BatteryReadingsTest, ReadingsSavedAfterTheStateAreFoundWithTheirEndTime)
{
    ControllerState state;
    const wxString path = StartRun(state);
    const wxString stateText = ReadFile(path);
    AddReadings(state, 1, 2, m_start);
    // SaveReadings adds the new readings without touching the state file.
    ASSERT_TRUE(state.SaveReadings(path));
    const wxString firstSave = ReadFile(ReadingsFile());
    AddReadings(state, 3, 3, m_start);
    ASSERT_TRUE(state.SaveReadings(path));

    // Each save only appends to the readings file; the state file stays.
    EXPECT_EQ(stateText, ReadFile(path));
    EXPECT_TRUE(ReadFile(ReadingsFile()).StartsWith(firstSave));
    EXPECT_FALSE(stateText.Contains("batterypoints"));

    ControllerState read;
    ASSERT_TRUE(read.Read(path, true));
    // Read gathers the readings, and the end time with them, from the readings file, though the
    // state file was saved before any reading.
    EXPECT_EQ("1,0.89,2,0.88,3,0.87", read.GetBatteryPoints());
    EXPECT_EQ((m_start + wxTimeSpan::Minutes(3)).GetTicks(), read.GetEndTimestamp().GetTicks());

    // The run goes on from the restart: its readings continue the same file.
    AddReadings(read, 4, 4, m_start);
    ASSERT_TRUE(read.SaveReadings(path));
    ControllerState again;
    ASSERT_TRUE(again.Read(path, true));
    EXPECT_EQ("1,0.89,2,0.88,3,0.87,4,0.86", again.GetBatteryPoints());
}

// The readings file holds three saves: the state file covers the first (two
// readings), two more lines were appended after it. Whatever breaks the chain
// ends what is kept there; the lines before the break stay, and readings the
// state counts that are lost are counted. The run's next readings never cut
// away a whole line left out (and whatever follows it): they go to a new
// readings file, and the old one is kept aside as it is.
TEST_F(BatteryReadingsTest, TheVerifiedChainDecidesWhichReadingsAreKept)
{
    // Splits the text before the final newline into lines, expects the three saves, swaps the last
    // two lines and rejoins them with a trailing newline.
    const auto swapLastTwoLines = [](wxString& text) {
        wxArrayString lines = wxSplit(text.BeforeLast('\n'), '\n', '\0');
        ASSERT_EQ(3u, lines.size());
        std::swap(lines[1], lines[2]);
        text = wxJoin(lines, '\n', '\0') + "\n";
    };
    const struct Case {
        const char* name;
        std::function<void(wxString&)> edit;
        const char* points;
        int lost;
        const char* line;
        bool keptAside;  // a whole line was left out
    } cases[] = {
        {"torn line after the state's", [](wxString& text) { text += "1388671500 6,0.84"; },
         "1,0.89,2,0.88,3,0.87,4,0.86,5,0.85", 0, "line 4 is torn or does not verify", false},
        {"edited line after the state's", [](wxString& text) { text.Replace("3,0.87", "3,0.97"); }, "1,0.89,2,0.88",
         0, "line 2 is torn or does not verify", true},
        {"lines after the state's reordered", swapLastTwoLines, "1,0.89,2,0.88", 0,
         "line 2 is torn or does not verify", true},
        {"edited line the state covers", [](wxString& text) { text.Replace("1,0.89", "1,0.99"); }, "", 2,
         "line 1 is torn or does not verify", true},
        {"line the state covers torn", [](wxString& text) { text = text.Left(text.find("2,0.88")); }, "", 2,
         "lacks 1 of the 1 saves its state file counts; battery readings lost: 2", false},
        {"file emptied", [](wxString& text) { text.clear(); }, "", 2, "battery readings lost: 2, kept before them: 0",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Readings files left by the previous row are removed, so each row starts a new chain.
        for (const wxString& file : ControllerState::GetReadingsFileNames())
            wxRemoveFile(file);
        ControllerState state;
        const wxString path = StartRun(state);
        AddReadings(state, 1, 2, m_start);
        // This full save is the one the state file covers.
        ASSERT_TRUE(state.Save(path));
        AddReadings(state, 3, 4, m_start);
        // Two appends follow, giving the readings file three lines.
        ASSERT_TRUE(state.SaveReadings(path));
        AddReadings(state, 5, 5, m_start);
        ASSERT_TRUE(state.SaveReadings(path));
        const wxString readings = ReadingsFile();
        wxString text = ReadFile(readings);
        c.edit(text);
        // Written back under the same name in bin, where the readings file lives.
        WriteFile("bin/" + wxFileName(readings).GetFullName(), text);

        m_log.Clear();
        ControllerState read;
        // On failure, the whole log is printed with the message.
        ASSERT_TRUE(read.Read(path, true)) << m_log.All();
        EXPECT_TRUE(m_log.Contains(c.line)) << m_log.All();
        EXPECT_EQ(c.points, read.GetBatteryPoints());
        EXPECT_EQ(c.lost, read.GetReadingsLost());
        // The next save replaces the dropped end; nothing is lost after it,
        // and the loss stays counted.
        read.AddBatteryPoint("6,0.84");
        // Saving after the added reading replaces the dropped end. A file with a whole line left
        // out is first kept aside, unchanged, with ".bad" appended to its name.
        ASSERT_TRUE(read.Save(path));
        EXPECT_EQ(c.keptAside, wxFileName::FileExists(readings + ".bad"));
        if (c.keptAside) {
            EXPECT_EQ(text, ReadFile(readings + ".bad"));
        }
        ControllerState again;
        m_log.Clear();
        ASSERT_TRUE(again.Read(path, true));
        // The kept readings, then the new one, with a comma only when some readings were kept.
        EXPECT_EQ(wxString(c.points) + (*c.points ? "," : "") + "6,0.84", again.GetBatteryPoints());
        // The loss counted at the first read stays counted after the save.
        EXPECT_EQ(c.lost, again.GetReadingsLost());
        EXPECT_FALSE(m_log.Contains("torn")) << m_log.All();
    }
}

// A power loss tears the readings at two restarts of the run: the losses add
// up, and the readings saved between them stay.
TEST_F(BatteryReadingsTest, ReadingsLostAtLaterRestartsAddUp)
{
    ControllerState state;
    const wxString path = StartRun(state);
    AddReadings(state, 1, 2, m_start);
    ASSERT_TRUE(state.Save(path));
    // Cuts the readings file just before the given reading, keeping only the text ahead of it.
    const auto tearFrom = [this](const char* reading) {
        const wxString readings = ReadingsFile();
        const wxString text = ReadFile(readings);
        ASSERT_NE(wxString::npos, text.find(reading));
        WriteFile("bin/" + wxFileName(readings).GetFullName(), text.Left(text.find(reading)));
    };
    // Tearing inside the first line loses both readings the state counted.
    tearFrom("2,0.88");
    ControllerState first;
    ASSERT_TRUE(first.Read(path, true));
    ASSERT_EQ(2, first.GetReadingsLost());

    AddReadings(first, 3, 5, m_start);
    ASSERT_TRUE(first.Save(path));
    AddReadings(first, 6, 6, m_start);
    ASSERT_TRUE(first.Save(path));
    // Tears the last save's line, which holds reading 6 only. One more reading is lost, 2 + 1 = 3,
    // while readings 3 to 5, saved between the restarts, stay.
    tearFrom("6,0.84");
    ControllerState second;
    ASSERT_TRUE(second.Read(path, true));
    EXPECT_EQ(3, second.GetReadingsLost());
    EXPECT_EQ("3,0.87,4,0.86,5,0.85", second.GetBatteryPoints());
}

// A readings file whose lines verify but are not those the state file saw
// (another run's, under this run's name) gives this run none of its readings.
TEST_F(BatteryReadingsTest, AReadingsFileTheStateFileDidNotSeeIsRefused)
{
    ControllerState state;
    const wxString path = StartRun(state);
    AddReadings(state, 1, 2, m_start);
    ASSERT_TRUE(state.Save(path));
    BatteryReadingsFile other;
    // Replaces the readings file with one verifying line of other readings, which the state file
    // did not see.
    ASSERT_TRUE(other.Rewrite(ReadingsFile(), {{m_start, "1,0.50,2,0.49"}}));
    ControllerState read;
    // The whole read is refused, not just its readings.
    EXPECT_FALSE(read.Read(path, true));
    EXPECT_TRUE(m_log.Contains("does not match its state file")) << m_log.All();
}

TEST_F(BatteryReadingsTest, StateFilesOfTheEarlierVersionKeepTheirReadings)
{
    // Signed as that version saved it: the readings inside the state file.
    WriteFile("bin/ctrstate.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<controllerstate xmlns=\"http://www.tidewell.example/2014\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"http://www.tidewell.example/2014 CtrState.xsd\">\n<configdata>\n"
              "<timestamp>2014-01-02 14:00:00</timestamp><battery>true</battery><batterypoints>0,0.98,1,i</batterypoints>"
              "<selectedgroups/></configdata>\n</controllerstate>\n");
    const wxString path = ControllerState::GetStateFileName();
    ASSERT_TRUE(SignXmlFile(path, GetKey(4), wxString()));

    ControllerState state;
    ASSERT_TRUE(state.Read(path, true));
    // Readings stored inside the older state file are taken as they are.
    EXPECT_EQ("0,0.98,1,i", state.GetBatteryPoints());
    state.AddBatteryPoint("2,0.97");
    // SaveReadings moves them out to a readings file. The state file then holds no batterypoints,
    // and a read still gives all three readings.
    ASSERT_TRUE(state.SaveReadings(path));
    ControllerState read;
    ASSERT_TRUE(read.Read(path, true));
    EXPECT_EQ("0,0.98,1,i,2,0.97", read.GetBatteryPoints());
    EXPECT_FALSE(ReadFile(path).Contains("batterypoints"));

    // A new run starts a readings file of its own; the old one goes once
    // the state naming the new one is saved.
    const wxString old = ReadingsFile();
    // A Reset followed by a save starts a readings file under a new name, and a fresh read of that
    // state finds no readings.
    read.Reset();
    ASSERT_TRUE(read.Save(path));
    EXPECT_NE(old, ReadingsFile());
    ControllerState fresh;
    ASSERT_TRUE(fresh.Read(path, true)) << m_log.All();
    EXPECT_EQ("", fresh.GetBatteryPoints());
}

TEST_F(ControllerStateTest, SelectedGroupsMatchIdsExactly)
{
    GroupItem lower("office", "", "", true, false, true);
    GroupItem other("web", "", "", true, true, true);
    ControllerState state;
    GroupItem upper("OFFICE", "", "", true, true, true);
    // Saved in upper case, "OFFICE" matches no group when applied. "office" stays unselected, and
    // "web", selected before, is deselected.
    state.SetSelectedGroups({&upper, nullptr});
    state.ApplySelectedGroups({&lower, &other, nullptr});
    EXPECT_FALSE(lower.IsSelected());
    EXPECT_FALSE(other.IsSelected());
    other.SetSelected(true);
    state.SetSelectedGroups({&upper, &lower, &other});
    // Only selected groups are recorded, so the unselected "office" is left out.
    EXPECT_EQ(wxArrayString(2, std::vector<wxString>{"OFFICE", "web"}.data()), state.GetSelectedGroups());
}

TEST_F(ControllerStateTest, ProjectFolderIsNamedAfterTheProjectAndItsStart)
{
    ControllerState state;
    state.SetProjectName("Lab");
    state.SetTimestamp(wxDateTime(2, wxDateTime::Jan, 2014, 14, 5, 59).GetTicks());
    // The folder name joins the project name with the start time to the minute. The 59 seconds are
    // dropped, and a dot separates hour and minute.
    EXPECT_EQ("Lab-2014-01-02 14.05", state.GetProjectFolderName());
    EXPECT_EQ(Path("Results/Lab-2014-01-02 14.05/"), state.GetProjectDir());
    ASSERT_TRUE(state.CreateProjectDir());
    EXPECT_TRUE(wxFileName::DirExists(state.GetProjectDir()));
    // Creating a folder that already exists succeeds again.
    EXPECT_TRUE(state.CreateProjectDir());

    // A file where the results folder belongs cannot become a folder.
    wxFileName::Rmdir(Path("Results"), wxPATH_RMDIR_RECURSIVE);
    WriteFile("Results", "not a folder");
    EXPECT_FALSE(state.CreateProjectDir());
    EXPECT_TRUE(m_log.Contains("ControllerState::CreateTopResultsDir: unable to create directory"));
}

}  // namespace
