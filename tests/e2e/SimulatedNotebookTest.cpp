/*
 * Drives the simulated notebook program through its subcommands "new", "boot" and "unplug", then
 * reads back the battery file and logs it leaves in its folder. The fixture creates one notebook
 * per test in a temporary folder. Autostart then places a probe command in its autostart folder,
 * and the probe appends a line to a notes file on each start, so Starts tells how many times
 * booting ran it. Processes are run through RunAndCapture with a hang bound, and any run that is
 * not finished or did not exit normally counts as -1.
 */
#include "platform/AutostartFolder.h"
#include "platform/ProcessRunner.h"
#include "platform/SimulatedBattery.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

using platform::SimulatedBattery;

namespace {

// A simulated notebook made by the driver, with the probe in its autostart folder.
class SimulatedNotebookTest : public ::testing::Test {
protected:
    // Creates the notebook draining 0.5 per minute and suspending at 0.02 of charge. EXPECT is
    // used because a constructor cannot use ASSERT.
    SimulatedNotebookTest() { EXPECT_EQ(0, Driver({"new", Folder(), "--drain", "0.5", "--suspend-at", "0.02"})); }

    wxString Folder() const { return machine.File("notebook"); }

    // Runs the driver; its exit code, -1 when it did not end by itself.
    int Driver(std::initializer_list<wxString> args, int timeoutMs = testsupport::kHangBoundMs)
    {
        wxArrayString argv;
        argv.push_back(TW_SIMULATED_NOTEBOOK);
        for (const wxString& arg : args)
            argv.push_back(arg);
        return Run(argv, timeoutMs);
    }
    static int Run(const wxArrayString& argv, int timeoutMs = testsupport::kHangBoundMs)
    {
        wxArrayString output;
        platform::ExitStatus status;
        if (platform::RunAndCapture(argv, output, status, timeoutMs) != platform::RunResult::Finished)
            return -1;
        return status.exited ? status.code : -1;
    }

    void Autostart(const char* what)
    {
        platform::AutostartFolder autostart(Folder() + "/autostart");
        // Both paths are quoted because the notes file name contains a blank; "what" is the
        // probe's mode word.
        ASSERT_TRUE(autostart.Write("Probe", wxString::Format("\"%s\" \"%s\" %s", TW_AUTOSTART_PROBE, Notes(), what)));
    }
    wxString Notes() const { return machine.File("started by.txt"); }
    // Each start ends its line with '\n', so splitting leaves one empty piece at the end: two
    // lines give three pieces, counted as 2.
    size_t Starts() const { return wxSplit(testsupport::TempFolder::Read(Notes()), '\n', '\0').size() - 1; }
    wxString Read(const char* name) const { return testsupport::TempFolder::Read(Folder() + "/" + name); }

    SimulatedBattery Battery() const
    {
        SimulatedBattery battery;
        EXPECT_TRUE(battery.Load(SimulatedBattery::FileIn(Folder())));
        return battery;
    }

    testsupport::TempFolder machine;
};

}  // namespace

TEST_F(SimulatedNotebookTest, ANewMachineHasAFullPluggedBatteryWithTheChosenDrainAndSuspendLevel)
{
    const SimulatedBattery battery = Battery();
    EXPECT_TRUE(battery.present);
    EXPECT_TRUE(battery.plugged);
    EXPECT_DOUBLE_EQ(1.0, battery.charge);
    EXPECT_DOUBLE_EQ(0.5, battery.drainPerMinute);
    EXPECT_DOUBLE_EQ(0.02, battery.suspendAt);
    EXPECT_TRUE(wxDirExists(Folder() + "/autostart"));
}

TEST_F(SimulatedNotebookTest, ARebootStartsTheAutostartEntryAgain)
{
    Autostart("reboot");
    EXPECT_EQ(0, Driver({"boot", Folder()}));
    // The probe's first start reboots the machine, and the start after that reboot sees a
    // non-empty notes file and stays, hence two.
    EXPECT_EQ(2u, Starts());
    EXPECT_TRUE(testsupport::TempFolder::Read(Notes()).StartsWith("started by " + Folder() + "\n"));
    EXPECT_TRUE(Read("power.log").EndsWith(" reboot\n"));
    EXPECT_FALSE(wxFileExists(Folder() + "/pending"));
}

TEST_F(SimulatedNotebookTest, APowerOffRechargesTheBatteryAndBootsAgainOnlyWhenAsked)
{
    Autostart("poweroff");
    EXPECT_EQ(0, Driver({"unplug", Folder()}));
    EXPECT_FALSE(Battery().plugged);
    EXPECT_EQ(0, Driver({"boot", Folder()}));
    // After a power-off nothing starts the entry again, and the next boot finds the battery
    // plugged and fully charged.
    EXPECT_EQ(1u, Starts());
    const SimulatedBattery battery = Battery();
    EXPECT_TRUE(battery.plugged);
    EXPECT_DOUBLE_EQ(1.0, battery.charge);

    // Removing the notes makes the probe's next start a first start again, so it powers off once
    // more; --power-on then boots after it, giving a second start.
    wxRemoveFile(Notes());
    EXPECT_EQ(0, Driver({"unplug", Folder()}));
    EXPECT_EQ(0, Driver({"boot", Folder(), "--power-on"}));
    EXPECT_EQ(2u, Starts());
}

TEST_F(SimulatedNotebookTest, TheNumberOfBootsIsBounded)
{
    Autostart("always-reboot");
    // always-reboot reboots on every start, so only --boots stops the chain: three starts and an
    // exit code of 3 are expected.
    EXPECT_EQ(3, Driver({"boot", Folder(), "--boots", "3"}));
    EXPECT_EQ(3u, Starts());
}

TEST_F(SimulatedNotebookTest, TheUnplugHookPullsTheCordOfTheSimulatedNotebookOnly)
{
    wxArrayString hook(1, TW_UNPLUG_HOOK);
    wxSetEnv("TIDEWELL_SIMULATED_MACHINE", Folder());
    // A run driven from this machine: the notebook is another one, and this
    // machine's cord stays in.
    wxArrayString remote = hook;
    remote.Add("--remote");
    remote.Add("10.0.0.5");
    // With --remote the hook exits 0 yet leaves the simulated cord in.
    EXPECT_EQ(0, Run(remote));
    EXPECT_TRUE(Battery().plugged);
    const int simulated = Run(hook);
    // Unset straight after the run so that the last call below sees no simulated machine.
    wxUnsetEnv("TIDEWELL_SIMULATED_MACHINE");
    EXPECT_EQ(0, simulated);
    const SimulatedBattery battery = Battery();
    EXPECT_FALSE(battery.plugged);
    EXPECT_DOUBLE_EQ(1.0, battery.charge);
    // The battery's stamp must be within five seconds of the present time, as the hook's own
    // unplug sets it.
    EXPECT_NEAR(SimulatedBattery::Now(), battery.stamp, 5.0);

    // A real machine is only asked to be unplugged.
    EXPECT_EQ(0, Run(hook));
}
