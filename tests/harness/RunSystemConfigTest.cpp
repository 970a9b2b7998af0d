// The configuration program request against a Preflight script of the test's
// own in a private installation folder; the reboot it may ask for reaches a
// stand-in.
#include "harness/ActionRunSystemConfig.h"
#include "tests/harness/ScenarioTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>

using namespace harnesstest;
using namespace scenariotest;
using testsupport::TempFolder;

namespace {

// Every Await in this file waits for this answer type, and most tests check GetType against it
// before they read the answer's fields.
constexpr int kAnswer = 0x2020;

// Members are built in the order they are declared, so BENCHMARK_DIR names the new folder before
// the rig is created; the constructor body then installs the platform objects. On teardown the
// destructor body runs first, and the members are destroyed after it.
class RunSystemConfigTest : public ::testing::Test {
protected:
    RunSystemConfigTest()
    {
        platform::InstallInputBlocker(std::make_unique<FakeInputBlocker>());
        // The power object reports a battery at 0.5. Its raw pointer is taken before ownership
        // moves into the platform, so tests can change reboots, refusal and rebootSucceeds. The
        // pointer is only meant to be used until the destructor installs nullptr.
        auto fake = std::make_unique<FakePower>(BatteryReport(0.5));
        power = fake.get();
        platform::InstallPower(std::move(fake));
    }
    ~RunSystemConfigTest() override
    {
        platform::InstallPower(nullptr);
        platform::InstallInputBlocker(nullptr);
    }

    // bin/Preflight: records its arguments and folder in "preflight.log"
    // beside bin, then runs `body`.
    void InstallPreflight(const wxString& body)
    {
        // Each argument is written followed by '|', overwriting the log, and then pwd is appended.
        // The ../ paths only reach the folder beside bin because the last log line proves the
        // program runs in bin. For example, "-p" and "<bin>/Tidewell 2014" give "-p|<bin>/Tidewell
        // 2014|<bin>".
        const wxString program = installation.Write(
            "bin/Preflight", "#!/bin/sh\nprintf '%s|' \"$@\" > ../preflight.log\npwd >> ../preflight.log\n" + body +
                                 "\n");
        // This sets the mode to rwx for the owner only, so the script can be executed directly.
        std::filesystem::permissions(program.utf8_string(), std::filesystem::perms::owner_all);
    }

    // Await is called with its default bound. Callers that care check GetType, because the
    // returned message is not guaranteed to be kAnswer.
    MessageData Run(const wxString& configFile)
    {
        MessageData request(MessageType::RequestRunSystemConfig);
        request.SetString("configfile", configFile);
        rig.Send(request);
        return rig.Await(kAnswer);
    }

    // The refusal test expects an empty string here when Preflight never ran.
    wxString PreflightLog() const { return TempFolder::Read(installation.File("preflight.log")); }

    TempFolder installation;
    // This is declared after installation, so Path() already names the folder; the variable is
    // restored when the fixture is destroyed.
    testsupport::ScopedEnv benchmarkDir{"BENCHMARK_DIR", installation.Path()};
    FakePower* power = nullptr;
    HarnessRig rig;
};

// The answer says whether the restart follows; when it does, the channel is
// closed before the machine goes down, so that the controller waits for the
// machine to come back instead of sending its next step into the restart.
TEST_F(RunSystemConfigTest, TheExitCodeDecidesTheStatusAndTheReboot)
{
    struct Case {
        int exitCode;
        int status;
        const char* error;
        int reboots;
        const char* restart;
    };
    // Exit 15 succeeds without a restart ("false"), exit 0 succeeds and asks for one restart
    // ("true"), and any other code, such as 3, fails with 1008 and an empty restart field.
    const Case cases[] = {
        {15, 0, "", 0, "false"},
        {0, 0, "", 1, "true"},
        {3, 1008, "Run System Config failed with return code 3", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        InstallPreflight(wxString::Format("exit %d", c.exitCode));
        // The same power object serves every case, so its count is reset before each run.
        power->reboots = 0;
        const MessageData answer = Run("Tidewell 2014");
        ASSERT_EQ(answer.GetType(), kAnswer);
        EXPECT_EQ(StatusOf(answer), c.status);
        EXPECT_EQ(TextOf(answer, "errormessage"), c.error);
        EXPECT_EQ(TextOf(answer, "configfile"), "Tidewell 2014");
        EXPECT_EQ(TextOf(answer, "restart"), c.restart);
        // The reboot and the disconnect come after the answer, so the loop is pumped before they
        // are counted.
        testsupport::PumpFor(50);
        EXPECT_EQ(power->reboots, c.reboots);
        // The channel stays open exactly when no reboot was made.
        EXPECT_EQ(rig.IsConnected(), c.reboots == 0);
        EXPECT_FALSE(platform::InputBlocker().IsBlocked());
    }
    const wxString bin = installation.File("bin");
    // Each run overwrites the log, so only the last case is checked here. All cases pass the same
    // arguments: "-p", then the name resolved below bin; the working directory is bin.
    EXPECT_EQ(PreflightLog(), "-p|" + bin + "/Tidewell 2014|" + bin + "\n");
}

// A restart the settings ask for and the machine does not make must end the
// run: refused before the answer, the answer says why; failing after it, the
// controller's next options answer does.
TEST_F(RunSystemConfigTest, ARestartTheMachineDoesNotMakeIsToldToTheController)
{
    InstallPreflight("exit 0");
    // While a refusal is set, the check made before answering fails. The result is status 1000
    // with the reason appended, no restart field, no reboot, and the channel left open.
    power->refusal = "logind answers \"no\"";
    testsupport::LogCapture log;
    MessageData answer = Run("Tidewell 2014");
    EXPECT_EQ(StatusOf(answer), 1000);
    EXPECT_EQ(TextOf(answer, "errormessage"), "The machine cannot restart: logind answers \"no\"");
    EXPECT_EQ(TextOf(answer, "restart"), "");
    testsupport::PumpFor(50);
    EXPECT_EQ(power->reboots, 0);
    EXPECT_TRUE(rig.IsConnected());

    power->refusal.clear();
    // Now the restart is announced and attempted once, but it fails after the answer. The failure
    // is only logged until the next options request, whose answer reports it under "powerfailure".
    power->rebootSucceeds = false;
    answer = Run("Tidewell 2014");
    EXPECT_EQ(StatusOf(answer), 0);
    EXPECT_EQ(TextOf(answer, "restart"), "true");
    testsupport::PumpFor(50);
    EXPECT_EQ(power->reboots, 1);
    EXPECT_TRUE(log.Contains("ActionRunSystemConfig::OnProcessDone: Unable to reboot: refused by the test"));
    MessageData options(MessageType::RequestSetOptions);
    options.SetBool("debug", false);
    rig.Send(options);
    EXPECT_EQ(TextOf(rig.Await(0x2019), "powerfailure"), "The machine did not restart: refused by the test");
}

// Preflight gives its reasons on standard error, between what its item
// scripts write there: the failure's message and the log carry them.
TEST_F(RunSystemConfigTest, AFailureCarriesTheReasonsPreflightGave)
{
    // What the item's script said, then how it ended.
    const std::string itemReason =
        "Preflight: Automatic updates paused: failed: the automatic update timers cannot be paused: the privileged "
        "helper is not installed; run the one-time setup once: sudo \"/opt/tidewell/bin/tidewell-privileged\" setup";
    const std::string itemEnd = "Preflight: Automatic updates paused: failed (exit code 1)";
    const std::string runEnd = "Preflight: 1 of 5 settings could not be applied";
    struct Case {
        std::string errorOutput;
        std::string message;
    };
    // In the first case the line without the "Preflight:" prefix is left out and the rest are
    // joined with "; ". In the second, blank lines and surrounding spaces are trimmed. In the
    // third, an empty stderr gives the bare message.
    const Case cases[] = {
        {"pkexec: not found\n" + itemReason + "\n" + itemEnd + "\n" + runEnd + "\n",
         "Run System Config failed with return code 1: " + itemReason + "; " + itemEnd + "; " + runEnd},
        {"\n  Ger\xC3\xA4t nicht bereit \n\n", "Run System Config failed with return code 1: Ger\xC3\xA4t nicht bereit"},
        {"", "Run System Config failed with return code 1"},
    };
    // Preflight copies ../stderr.txt to standard error and exits 1; the file is rewritten before
    // each case.
    InstallPreflight("cat ../stderr.txt >&2\nexit 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        installation.Write("stderr.txt", wxString::FromUTF8(c.errorOutput));
        testsupport::LogCapture log;
        const MessageData answer = Run("Tidewell 2014");
        EXPECT_EQ(StatusOf(answer), 1008);
        EXPECT_EQ(TextOf(answer, "errormessage"), wxString::FromUTF8(c.message));
        // The log must carry the same text that the answer does.
        EXPECT_TRUE(log.Contains(wxString::FromUTF8(c.message)));
    }
}

// No Preflight is installed here, so launching fails with 1007 and the input blocker is never left
// blocked.
TEST_F(RunSystemConfigTest, AMissingProgramIsReportedAndNothingRuns)
{
    testsupport::LogCapture log;
    const MessageData answer = Run("Tidewell 2014");
    EXPECT_EQ(StatusOf(answer), 1007);
    EXPECT_EQ(TextOf(answer, "errormessage"), "Failed to launch process idle tasks");
    EXPECT_TRUE(log.Contains("Unable to launch System Config, not installed"));
    EXPECT_FALSE(platform::InputBlocker().IsBlocked());
}

TEST_F(RunSystemConfigTest, AConfigurationFileOutsideTheInstallationIsRefused)
{
    InstallPreflight("exit 0");
    // Absolute paths outside the installation, climbs using either separator, and an empty name
    // all get 1007, the same status as a missing program.
    for (const char* outside : {"/etc/passwd", "../../etc/passwd", "..\\..\\outside.cfg", ""}) {
        SCOPED_TRACE(outside);
        const MessageData answer = Run(outside);
        EXPECT_EQ(StatusOf(answer), 1007);
    }
    // No log means Preflight never started for any of the refused names.
    EXPECT_EQ(PreflightLog(), "");
    EXPECT_EQ(power->reboots, 0);
}

TEST_F(RunSystemConfigTest, ConfigurationFilesResolveBelowTheInstallation)
{
    // ResolveConfigFile is called directly, so the root need not exist. Relative names resolve
    // against bin, and "\\" counts as a separator. "/opt/tidewellx/a" shows that a bare prefix
    // match on the root is not enough, and ".." lands on /opt, which is refused.
    const wxString root = "/opt/tidewell";
    const wxString bin = root + "/bin";
    struct Case {
        const char* named;
        const char* resolved;
    };
    const Case cases[] = {
        {"Tidewell 2014", "/opt/tidewell/bin/Tidewell 2014"},
        {"../Config/run.cfg", "/opt/tidewell/Config/run.cfg"},
        {"..\\Config\\run.cfg", "/opt/tidewell/Config/run.cfg"},
        {"/opt/tidewell/Config/run.cfg", "/opt/tidewell/Config/run.cfg"},
        {"../../tidewell-other/x", ""},
        {"../..", ""},
        {"..", ""},
        {"/opt/tidewellx/a", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionRunSystemConfig::ResolveConfigFile(c.named, root, bin), c.resolved) << c.named;
    // A trailing slash on the root is accepted, while a relative root refuses every name.
    EXPECT_EQ(ActionRunSystemConfig::ResolveConfigFile("x", "/opt/tidewell/", bin), "/opt/tidewell/bin/x");
    EXPECT_EQ(ActionRunSystemConfig::ResolveConfigFile("x", "relative", "relative/bin"), "");
}

TEST_F(RunSystemConfigTest, AHaltKillsTheProgramAndWhatItStarted)
{
    // The script starts a background sleep, records its pid and waits, so the program keeps
    // running until it is halted.
    InstallPreflight("sleep 60 &\necho $! > ../child.pid\nwait");
    testsupport::LogCapture log;
    MessageData request(MessageType::RequestRunSystemConfig);
    request.SetString("configfile", "Tidewell 2014");
    rig.Send(request);
    // The pid file is written by the running script, so the test waits until it has content before
    // parsing it.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !TempFolder::Read(installation.File("child.pid")).empty(); }));
    EXPECT_TRUE(rig.WaitForStatus("Running System Config"));
    EXPECT_TRUE(platform::InputBlocker().IsBlocked());
    long child = 0;
    ASSERT_TRUE(TempFolder::Read(installation.File("child.pid")).Strip(wxString::both).ToLong(&child));

    // After the halt the answer is -1, the child in the program's group is gone, input is
    // unblocked and no reboot follows.
    rig.Send(MessageData(MessageType::InterruptHalt));
    const MessageData answer = rig.Await(kAnswer);
    ASSERT_EQ(answer.GetType(), kAnswer);
    EXPECT_EQ(StatusOf(answer), -1);
    EXPECT_TRUE(log.Contains("ActionRunSystemConfig::Halt: killed Process Idle Task"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ProcessGone(child); }));
    EXPECT_FALSE(platform::InputBlocker().IsBlocked());
    EXPECT_EQ(power->reboots, 0);
}

}  // namespace
