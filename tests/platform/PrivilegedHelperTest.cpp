#include "platform/DiskStandby.h"
#include "platform/IdleSleep.h"
#include "platform/LinuxPower.h"
#include "platform/LinuxSettings.h"
#include "platform/PrivilegedHelper.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <sys/stat.h>

using namespace platform;
using testsupport::TempFolder;

namespace {

// pkexec as a test sees it: every command is recorded, none is run, and the
// answer is the test's.
struct FakeLauncher {
    std::vector<std::vector<wxString>> commands;
    RunResult result = RunResult::Finished;
    int code = 0;
    wxString said;  // a line of pkexec or the helper, on standard output or error

    CommandRunner Runner()
    {
        return [this](const wxArrayString& argv, wxArrayString& output, ExitStatus& status, int) {
            commands.emplace_back(argv.begin(), argv.end());
            if (!said.empty())
                output.push_back(said);
            status = ExitStatus::Exited(code);
            return result;
        };
    }
};

struct HelperFixture {
    TempFolder folder;
    // What the setup installs, as the owner sees it.
    wxString installed = folder.Write("libexec/tidewell-privileged", "helper");
    wxString action = folder.Write("actions/com.vantreo.tidewell2014.privileged.policy", "<policyconfig/>");
    FakeLauncher launcher;
    testsupport::ScopedEnv benchmark{"BENCHMARK_DIR", "/opt/tw"};

    PrivilegedHelper Helper() { return PrivilegedHelper(launcher.Runner(), installed, action); }
    std::vector<wxString> Started(std::initializer_list<wxString> request) const
    {
        std::vector<wxString> argv{"/usr/bin/pkexec", installed};
        argv.insert(argv.end(), request);
        return argv;
    }
};

const char* const kSetup = "sudo \"/opt/tw/bin/tidewell-privileged\" setup";

}  // namespace

TEST(PrivilegedHelperTest, StartsTheInstalledHelperThroughPkexecAndSaysWhyItCannot)
{
    HelperFixture machine;
    {
        testsupport::LogCapture log;
        EXPECT_TRUE(machine.Helper().Run({"wake-alarm", "set", "120"}, "Test"));
        EXPECT_TRUE(log.Records().empty());
    }
    ASSERT_EQ(1u, machine.launcher.commands.size());
    EXPECT_EQ(machine.Started({"wake-alarm", "set", "120"}), machine.launcher.commands[0]);

    // Set up: pkexec's answers are polkit's or the owner's, never a reason
    // to run the setup again.
    struct Case {
        RunResult result;
        int code;
        const char* said;
        const char* logged;  // besides the request
    };
    // pkexec's 127 is polkit's refusal, or polkit not reached or without the
    // action's rule: its own message tells which.
    const Case cases[] = {
        {RunResult::Finished, 127, "Error executing command as another user: Not authorized",
         "'drop-caches' was not done (pkexec ended with 127): not authorized, or polkit could not be asked: Error "
         "executing command as another user: Not authorized"},
        {RunResult::Finished, 127, "",
         "'drop-caches' was not done (pkexec ended with 127): not authorized, or polkit could not be asked"},
        {RunResult::Finished, 126, "", "the password dialog was dismissed (pkexec ended with 126)"},
        {RunResult::NotStarted, -1, "", "/usr/bin/pkexec cannot be started"},
        {RunResult::TimedOut, -1, "", "did not end in time"},
        {RunResult::Finished, 2, "tidewell-privileged: refused: unknown request", "refused: unknown request"},
        {RunResult::Finished, 1, "tidewell-privileged: hdparm ended with 5", "hdparm ended with 5"},
    };
    for (const Case& c : cases) {
        machine.launcher.result = c.result;
        machine.launcher.code = c.code;
        machine.launcher.said = c.said;
        testsupport::LogCapture log;
        wxString why;
        EXPECT_FALSE(machine.Helper().Run({"drop-caches"}, "Test", &why)) << c.logged;
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged << " in " << why;
        EXPECT_TRUE(log.Contains("Test: ")) << c.logged;
        EXPECT_FALSE(why.Contains("setup")) << why;
    }

    // Not set up: nothing is started, and the warning says what to run.
    for (wxString* part : {&machine.action, &machine.installed}) {
        machine.launcher.commands.clear();
        wxRemoveFile(*part);
        testsupport::LogCapture log;
        EXPECT_FALSE(machine.Helper().Run({"drop-caches"}, "Test"));
        EXPECT_TRUE(machine.launcher.commands.empty());
        EXPECT_TRUE(log.Contains(wxString("'drop-caches' needs root; run the one-time setup once: ") + kSetup));
        EXPECT_TRUE(log.Contains("not installed"));
    }
}

TEST(PrivilegedHelperTest, PkexecsOwnMessageOnItsStandardErrorIsSaid)
{
    // pkexec ends with 127 both when polkit refuses and when it cannot ask
    // polkit: only its message on standard error tells which. A stand-in
    // pkexec says it there, and what the helper is run with collects it.
    HelperFixture machine;
    const wxString pkexec =
        machine.folder.Write("pkexec", "#!/bin/sh\necho 'Error executing command as another user: Not authorized' >&2\n"
                                       "echo 'This incident has been reported.' >&2\nexit 127\n");
    ASSERT_EQ(0, chmod(pkexec.utf8_string().c_str(), 0755));
    testsupport::LogCapture log;
    wxString why;
    EXPECT_FALSE(PrivilegedHelper({}, machine.installed, machine.action, pkexec).Run({"drop-caches"}, "Test", &why));
    EXPECT_EQ("'drop-caches' was not done (pkexec ended with 127): not authorized, or polkit could not be asked: "
              "Error executing command as another user: Not authorized; This incident has been reported.",
              why);
}

TEST(PrivilegedHelperTest, RootsStepsGoThroughTheHelperWithoutRootsRights)
{
    HelperFixture machine;
    TempFolder root;
    const wxString dropCaches = root.Write("drop_caches", "");
    bool wroteBack = false;
    wxString why;
    EXPECT_TRUE(LinuxPageCache(dropCaches, false, [&] { wroteBack = true; }, machine.Helper()).Drop(why));
    EXPECT_FALSE(wroteBack);  // the helper writes back, as root
    EXPECT_EQ("", TempFolder::Read(dropCaches));

    LinuxPower::Paths paths;
    paths.wakeAlarm = root.Write("wakealarm", "");
    LinuxPower power(paths, false, machine.Helper());
    EXPECT_EQ(IPower::WakeTimer::kSet, power.SetWakeTimer(120));
    EXPECT_EQ("", TempFolder::Read(paths.wakeAlarm));
    EXPECT_TRUE(power.SetClock(wxDateTime(static_cast<time_t>(1401624030)), why));  // 2014-06-01 12:00:30 UTC

    root.Write("block/sda/queue/rotational", "1\n");
    root.Write("block/sda/removable", "0\n");
    wxFileName::Mkdir(root.File("block/sda/device"), 0755, wxPATH_MKDIR_FULL);
    root.Write("boot_id", "1\n");
    DiskPaths disks;
    disks.blockDevices = root.File("block");
    disks.bootId = root.File("boot_id");
    disks.record = root.File("state/disk-standby.ini");
    EXPECT_EQ(SettingAccess::kDone, DiskStandby(disks, nullptr, false, machine.Helper()).Set(600));

    LogindFiles logind;
    logind.config = root.Write("logind.conf", "[Login]\n");
    logind.dropInFolders = {root.File("logind.conf.d")};
    logind.ownDropIn = root.File("logind.conf.d/90-tidewell-idle.conf");
    // The helper's drop-in, as it would write it.
    machine.launcher.code = 0;
    LogindIdleSleep sleep(logind, nullptr, false, machine.Helper());
    root.Write("logind.conf.d/90-tidewell-idle.conf", LogindIdleDropIn(0));
    EXPECT_EQ(SettingAccess::kDone, sleep.Set(0));

    EXPECT_EQ((std::vector<std::vector<wxString>>{machine.Started({"drop-caches"}),
                                                   machine.Started({"wake-alarm", "set", "120"}),
                                                   machine.Started({"set-clock", "1401624030"}),
                                                   machine.Started({"disk-standby", "120", "sda"}),
                                                   machine.Started({"logind-idle", "0"})}),
              machine.launcher.commands);

    // A drop-in of another that overrides ours leaves the setting failed,
    // whatever the helper answered.
    root.Write("logind.conf.d/95-other.conf", "[Login]\nIdleAction=suspend\nIdleActionSec=60\n");
    testsupport::LogCapture log;
    EXPECT_EQ(SettingAccess::kFailed, sleep.Set(0));
    EXPECT_TRUE(log.Contains("overrides"));
}
