// Scenario sections run by a Harness over the in-process pair, with real
// scripts in a private copy of the installation.
#include "harness/ActionRunScenario.h"

#include "harness/Scenario.h"
#include "harness/TimeScale.h"
#include "tests/harness/ScenarioTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <fstream>

using namespace scenariotest;
using testsupport::PumpUntil;

namespace {

constexpr int kRunAnswer = 0x2005;
// A section runs real workload scripts, which take many times longer on a
// busy machine than on an idle one: the bound only catches a hang.
constexpr int kSectionBoundMs = 180000;

// The score of the MEASURE records in the log file, as the harness must compute it.
double ExpectedScore(const wxString& logFile, int calibration, int& records)
{
    long sum = 0;
    records = 0;
    for (const wxString& line : wxSplit(testsupport::TempFolder::Read(logFile), '\n', '\0')) {
        const wxArrayString fields = wxSplit(line, ',', '\0');
        long runtime = 0;
        if (fields.size() == 5 && fields[0] == "MEASURE" && fields[4].ToLong(&runtime)) {
            sum += runtime;
            ++records;
        }
    }
    return sum == 0 ? 0.0 : std::trunc(calibration / static_cast<double>(sum) * 1000.0 * 1000.0 + 0.5) / 1000.0;
}

bool AllGone(const std::vector<long>& pids)
{
    return PumpUntil([&] {
        for (long pid : pids)
            if (!ProcessGone(pid))
                return false;
        return true;
    });
}

class RunScenarioTest : public ::testing::Test {
protected:
    MessageData Run(const wxString& scenario, const wxString& section, const wxString& address = wxString())
    {
        rig.Send(RunRequest(scenario, section, address));
        return rig.Await(kRunAnswer, kSectionBoundMs);
    }

    TestInstallation installation;
    HarnessRig rig;
};

TEST_F(RunScenarioTest, TheSampleScenarioRunsItsSectionsAndScoresItsRecords)
{
    const auto before = installation.Digests();
    Scenario sample;
    ASSERT_TRUE(sample.Read("%BENCHMARK_DIR%/Scenarios/Productivity/Productivity.xml", true));
    ASSERT_TRUE(Scenario::DecryptFiles(sample.GetEncryptList()));
    const wxString text = installation.Read("Scenarios/Productivity/Productivity.xml");

    const MessageData initialize = Run(text, "initialize");
    ASSERT_EQ(initialize.GetType(), kRunAnswer);
    EXPECT_EQ(StatusOf(initialize), 0) << TextOf(initialize, "errormessage");
    EXPECT_EQ(TextOf(initialize, "name"), "Office Productivity");
    EXPECT_EQ(TextOf(initialize, "version"), "1.0");
    EXPECT_EQ(ScoreOf(initialize), 0.0);

    // Idle times long enough for pauses on an idle machine: 8000 ms x 4 x 0.1.
    MessageData request = RunRequest(text, "scripts");
    request.SetDouble("idlemult", 4.0);
    rig.Send(request);
    const MessageData scripts = rig.Await(kRunAnswer, kSectionBoundMs);
    ASSERT_EQ(scripts.GetType(), kRunAnswer);
    EXPECT_EQ(StatusOf(scripts), 0) << TextOf(scripts, "errormessage");
    int records = 0;
    const double expected = ExpectedScore(installation.MeasurementLog(), 4000, records);
    EXPECT_EQ(records, 4);
    EXPECT_GT(expected, 0.0);
    EXPECT_NEAR(ScoreOf(scripts), expected, 1e-6);
    EXPECT_TRUE(rig.SawStatus("Compress"));
    // The installation's helper that empties the measurement log is no
    // workload of the user's: the status line does not name it.
    EXPECT_FALSE(rig.SawStatus("quillbox-log"));
    // Five scripts and the pauses that were still due when their script ended.
    long count = 0;
    scripts.GetLong("scriptcount", count);
    EXPECT_EQ(count, 5 + rig.CountStatus("Pause "));

    // A second pass starts from an emptied log, so its operation ids are not repeats.
    const MessageData again = Run(text, "scripts");
    EXPECT_EQ(StatusOf(again), 0) << TextOf(again, "errormessage");
    EXPECT_NEAR(ScoreOf(again), ExpectedScore(installation.MeasurementLog(), 4000, records), 1e-6);
    EXPECT_EQ(records, 4);

    const MessageData verify = Run(text, "verify");
    EXPECT_EQ(StatusOf(verify), 0) << TextOf(verify, "errormessage");
    EXPECT_EQ(ScoreOf(verify), 0.0);

    Scenario::RestoreFiles(sample.GetEncryptList());
    EXPECT_EQ(installation.Digests(), before);
}

TEST_F(RunScenarioTest, TheMediaScenarioPassesItsChecksAndScoresItsTwoOperations)
{
    Scenario media;
    ASSERT_TRUE(media.Read("%BENCHMARK_DIR%/Scenarios/MediaCreation/MediaCreation.xml", true));
    EXPECT_TRUE(media.CheckIntegrity()) << "the listed digests are those of the installed scripts";
    EXPECT_TRUE(media.GetEncryptList().empty());
    const wxString text = installation.Read("Scenarios/MediaCreation/MediaCreation.xml");

    for (const char* section : {"initialize", "scripts", "verify"}) {
        SCOPED_TRACE(section);
        const MessageData answer = Run(text, section);
        ASSERT_EQ(answer.GetType(), kRunAnswer);
        EXPECT_EQ(StatusOf(answer), 0) << TextOf(answer, "errormessage");
        EXPECT_EQ(TextOf(answer, "name"), "Media Creation");
        if (wxString(section) == "scripts") {
            int records = 0;
            const double expected = ExpectedScore(installation.MeasurementLog(), 1500, records);
            EXPECT_EQ(records, 2);
            EXPECT_GT(expected, 0.0);
            EXPECT_NEAR(ScoreOf(answer), expected, 1e-6);
        } else {
            EXPECT_EQ(ScoreOf(answer), 0.0);
        }
    }
}

TEST_F(RunScenarioTest, TheTimeOutStopsEveryScriptAndItsChildren)
{
    testsupport::ScopedEnv multiplier("BENCHMARK_TIMEOUT_MULT", "0.02");
    const wxString waiter = installation.AddScript("Wait", "sleep 30 & echo $! > \"$BENCHMARK_DIR/child\"\nwait");
    const wxString scenario = installation.SignedScenario(
        "<scripts><script background=\"true\">/bin/sleep 30</script><script>" + waiter + "</script></scripts>");
    testsupport::LogCapture log;
    const MessageData answer = Run(scenario, "scripts");
    ASSERT_EQ(answer.GetType(), kRunAnswer);
    EXPECT_EQ(StatusOf(answer), 3001);
    EXPECT_EQ(TextOf(answer, "errormessage"), "Scenario exceeded timeout");

    const std::vector<long> pids = LaunchedPids(log.Texts());
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(AllGone(pids));
    long child = 0;
    ASSERT_TRUE(installation.Read("child").Trim().ToLong(&child));
    EXPECT_TRUE(AllGone({child})) << "the script's own child is stopped with its group";
}

TEST_F(RunScenarioTest, AHaltDuringAPauseEndsCleanly)
{
    const wxString scenario = installation.SignedScenario(
        "<scripts><script background=\"true\">/bin/sleep 30</script><script>/bin/true</script>"
        "<idle time=\"60000\"/><script>/bin/true</script></scripts>");
    testsupport::LogCapture log;
    rig.Send(RunRequest(scenario, "scripts"));
    ASSERT_TRUE(rig.WaitForStatus("Pause "));
    EXPECT_TRUE(platform::InputBlocker().IsBlocked());

    rig.Send(MessageData(MessageType::InterruptHalt));
    const MessageData answer = rig.Await(kRunAnswer);
    ASSERT_EQ(answer.GetType(), kRunAnswer);
    EXPECT_EQ(StatusOf(answer), -1);
    EXPECT_FALSE(platform::InputBlocker().IsBlocked());
    const std::vector<long> pids = LaunchedPids(log.Texts());
    EXPECT_EQ(pids.size(), 2u) << "the script after the pause never starts";
    EXPECT_TRUE(AllGone(pids));
    EXPECT_FALSE(log.Contains("[-1]")) << "the pause placeholder is never signalled";
}

TEST_F(RunScenarioTest, HowAScriptEndsGivesTheStatus)
{
    const wxString failing = installation.AddScript(
        "Fail", "\"$BENCHMARK_DIR/bin/quillbox-log\" error Writer 42 disk full\nexit 3");
    // A signal's end says which script and which signal, never the error
    // record that an earlier script left in the measurement log.
    const wxString crashing = installation.AddScript("Crash", "kill -SEGV $$");
    const wxString terminated = installation.AddScript("Term", "kill -TERM $$");
    const wxString killed = installation.AddScript(
        "Killed", "\"$BENCHMARK_DIR/bin/quillbox-log\" error Writer 42 disk full\nkill -KILL $$");
    const struct {
        const char* what;
        wxString script;
        bool background;
        int status;
        const char* text;  // null: no "errormessage" at all
    } cases[] = {
        {"error record and exit code", failing, false, 3103, "Writer (42) disk full"},
        {"the same in the background", failing, true, 3103, "Writer (42) disk full"},
        {"crash", crashing, false, 3002, "Script Crash was ended by signal 11 (Segmentation fault)"},
        {"crash in the background", crashing, true, -SIGSEGV, "Script Crash was ended by signal 11 (Segmentation fault)"},
        {"ended as by a shutdown", terminated, false, 0x40000000 + SIGTERM, "Script Term was ended by signal 15 (Terminated)"},
        {"killed after an error record", killed, false, 0x40000000 + SIGKILL, "Script Killed was ended by signal 9 (Killed)"},
        {"killed in the background", killed, true, 0x40000000 + SIGKILL, "Script Killed was ended by signal 9 (Killed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString scenario = installation.SignedScenario(wxString::Format(
            "<scripts><script background=\"%s\">%s</script></scripts>", c.background ? "true" : "false", c.script));
        const MessageData answer = Run(scenario, "scripts");
        ASSERT_EQ(answer.GetType(), kRunAnswer);
        EXPECT_EQ(StatusOf(answer), c.status);
        wxString text;
        EXPECT_EQ(answer.GetString("errormessage", text), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST_F(RunScenarioTest, ArgumentsAreSplitWithoutAShellAndTheAddressMustBeAnIpLiteral)
{
    testsupport::ScopedEnv words("TW_TEST_WORDS", "two words");
    const wxString echo = installation.AddScript("Echo", "printf '%s\\n' \"$@\" > \"$BENCHMARK_DIR/args\"");
    const wxString scenario = installation.SignedScenario(
        "<scripts><script>" + echo + " --host=$IPADDRESS %TW_TEST_WORDS% '$HOME' \"a;b\" &gt;x</script></scripts>");

    const MessageData accepted = Run(scenario, "scripts", "192.168.5.20");
    EXPECT_EQ(StatusOf(accepted), 0);
    EXPECT_EQ(installation.Read("args"), "--host=192.168.5.20\ntwo words\n$HOME\na;b\n>x\n");

    wxRemoveFile(installation.Path("args"));
    testsupport::LogCapture log;
    const MessageData refused = Run(scenario, "scripts", "10.0.0.1 --flag");
    EXPECT_EQ(StatusOf(refused), 1001);
    EXPECT_EQ(TextOf(refused, "errormessage"), "Unable to launch script");
    EXPECT_TRUE(log.Contains("is not an IP address"));
    EXPECT_FALSE(wxFileExists(installation.Path("args")));
}

// The number after `label` in the first log line that holds it; -1 when none does.
long long LoggedNumber(const wxArrayString& lines, const wxString& label)
{
    for (const wxString& line : lines) {
        const int at = line.Find(label);
        long long value = 0;
        if (at != wxNOT_FOUND && line.Mid(at + label.length()).Trim(false).ToLongLong(&value))
            return value;
    }
    return -1;
}

TEST_F(RunScenarioTest, APauseLastsUntilTheScaledIdleTimeLessTheTimeSpent)
{
    // Idle until 60000 ms at a multiplier of 1.5, at a time scale of 0.01:
    // 900 ms from the start of the section, less the 300 ms or more that the
    // script took. Too small a multiplier leaves no time for a pause.
    SetTimeScale(0.01);
    const wxString slow = installation.AddScript("Slow", "sleep 0.3");
    const wxString scenario = installation.SignedScenario("<scripts><script>" + slow +
                                                          "</script><idle time=\"60000\"/><script>/bin/true</script></scripts>");
    const struct {
        double multiplier;
        bool pauses;
    } cases[] = {{1.5, true}, {0.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        testsupport::LogCapture log;
        MessageData request = RunRequest(scenario, "scripts");
        request.SetDouble("idlemult", c.multiplier);
        const auto sent = std::chrono::steady_clock::now();
        rig.Send(request);
        const MessageData answer = rig.Await(kRunAnswer, kSectionBoundMs);
        const long long elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
        ASSERT_EQ(StatusOf(answer), 0) << TextOf(answer, "errormessage");
        const long long spent = LoggedNumber(log.Texts(), ": Ta:");
        const long long pause = LoggedNumber(log.Texts(), ": Ti:");
        ASSERT_GE(spent, 300) << log.All();
        EXPECT_EQ(pause, static_cast<long long>(60000 * c.multiplier * 0.01) - spent) << log.All();
        // A machine so busy that the script outlasted the scaled idle time
        // has nothing left to pause: then it must say so, as without a pause.
        if (c.pauses && pause > 0) {
            EXPECT_TRUE(log.Contains(wxString::Format("Pausing for (60000 * 1.50) - %lld = %lld milliseconds", spent,
                                                      pause)))
                << log.All();
            // Whole seconds, cut: under a second shows 0.
            EXPECT_EQ(rig.CountStatus(wxString::Format("Pause %lld sec", pause / 1000)), 1);
            EXPECT_EQ(rig.CountStatus("Pause "), 1);
            // The timer is set to the pause logged, to the millisecond, and
            // the answer waits for it (a timer never fires early). Its
            // interval is read back from it rather than measured, which a
            // busy machine would stretch.
            EXPECT_EQ(LoggedNumber(log.Texts(), ": Pause timer:"), pause) << log.All();
            EXPECT_GE(elapsed, spent + pause) << log.All();
        } else {
            EXPECT_TRUE(log.Contains("Pause duration <= 0, Launching next script...")) << log.All();
            EXPECT_FALSE(rig.SawStatus("Pause "));
            EXPECT_EQ(LoggedNumber(log.Texts(), ": Pause timer:"), -1) << log.All();
        }
    }
}

TEST_F(RunScenarioTest, ALongPauseOnAConnectedStandbyMachineEndsInStandby)
{
    // 1200000 ms at a scale of 0.005: 1500 ms of idle, then whole seconds of
    // standby for the rest of 6000 ms less the script's time, at least one
    // second however slowly the script ran (up to 3500 ms).
    SetTimeScale(0.005);
    const wxString machine = installation.Path("machine");
    wxMkdir(machine);
    std::ofstream((machine + "/connected-standby").utf8_string());
    testsupport::ScopedEnv simulated("TIDEWELL_SIMULATED_MACHINE", machine);
    ASSERT_TRUE(ActionRunScenario::HasConnectedStandby());
    const wxString scenario = installation.SignedScenario(
        "<scripts><script>/bin/true</script><idle time=\"1200000\"/></scripts>");

    const MessageData answer = Run(scenario, "scripts");
    EXPECT_EQ(StatusOf(answer), 0) << TextOf(answer, "errormessage");
    const wxArrayString standby = wxSplit(testsupport::TempFolder::Read(machine + "/standby.log").Trim(), '\n', '\0');
    ASSERT_EQ(standby.size(), 2u);
    long seconds = 0;
    EXPECT_TRUE(standby[0].StartsWith("enter,") && standby[0].AfterLast(',').ToLong(&seconds)) << standby[0];
    EXPECT_TRUE(seconds >= 1 && seconds <= 4) << standby[0];
    EXPECT_TRUE(standby[1].StartsWith("leave,") && standby[1].AfterLast(',') == standby[0].AfterLast(',')) << standby[1];
    const wxString dimming = testsupport::TempFolder::Read(machine + "/dimming.log");
    EXPECT_TRUE(dimming.StartsWith("hold,")) << dimming;
    EXPECT_TRUE(dimming.Contains("\nrelease,")) << dimming;
}

TEST(RunScenarioSettings, TheTimeOutMultiplierIsAPositiveNumberOrOne)
{
    const struct {
        const char* value;  // null: unset
        double multiplier;
        bool warned;
    } cases[] = {
        {nullptr, 1.0, false}, {"2", 2.0, false}, {"0.5", 0.5, false}, {"abc", 1.0, true},
        {"0", 1.0, true},      {"-3", 1.0, true}, {"2x", 1.0, true},   {"", 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        testsupport::ScopedEnv variable("BENCHMARK_TIMEOUT_MULT");
        if (c.value)
            variable.Set(c.value);
        testsupport::LogCapture log;
        EXPECT_EQ(ActionRunScenario::TimeoutMultiplier(), c.multiplier);
        EXPECT_EQ(log.Contains("is not a positive number"), c.warned);
    }
}

}  // namespace
