#include "platform/LinuxPower.h"

#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <map>
#include <vector>

using platform::IPower;
using platform::LinuxPower;
using platform::PowerReport;

namespace {

// A fake machine: its power-supply tree, sleep states and wake alarm, and the
// commands that power requests would run.
struct FakeMachine {
    testsupport::TempFolder root;
    std::vector<wxString> commands;
    bool commandsSucceed = true;

    LinuxPower::Paths Paths() const
    {
        LinuxPower::Paths paths;
        paths.powerSupplies = root.File("power_supply");
        paths.sleepStates = root.File("state");
        paths.wakeAlarm = root.File("wakealarm");
        return paths;
    }
    LinuxPower Power()
    {
        return LinuxPower(Paths(), [this](const wxArrayString& argv) {
            commands.push_back(wxJoin(argv, ' ', '\0'));
            return commandsSucceed;
        });
    }
    // Supplies as "<supply>/<attribute>" -> content.
    void Supplies(const std::map<std::string, std::string>& attributes)
    {
        wxFileName::Mkdir(root.File("power_supply"), 0755, wxPATH_MKDIR_FULL);
        for (const auto& attribute : attributes)
            root.Write("power_supply/" + attribute.first, attribute.second + "\n");
    }
};

struct TreeCase {
    const char* name;
    std::map<std::string, std::string> attributes;
    size_t batteries;
    double level;  // -1: none known
    int acLineStatus;
    bool onAc;
    double firstDesigned;  // of the first battery, when there is one
};

}  // namespace

TEST(LinuxPowerTest, ReadsBatteriesAndTheAcLineFromTheSupplyTree)
{
    const TreeCase cases[] = {
        {"desktop without battery", {{"AC/type", "Mains"}, {"AC/online", "1"}}, 0, -1, 1, false, 0.0},
        {"one battery on energy",
         {{"AC/type", "Mains"}, {"AC/online", "0"}, {"BAT0/type", "Battery"}, {"BAT0/present", "1"},
          {"BAT0/status", "Discharging"}, {"BAT0/energy_now", "30000000"}, {"BAT0/energy_full", "40000000"},
          {"BAT0/energy_full_design", "50000000"}, {"BAT0/capacity", "10"}},
         1, 0.75, 0, false, 50000000.0},
        {"two batteries sum their capacities",
         {{"ADP1/type", "Mains"}, {"ADP1/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/energy_now", "20000"},
          {"BAT0/energy_full", "40000"}, {"BAT1/type", "Battery"}, {"BAT1/energy_now", "5000"},
          {"BAT1/energy_full", "10000"}},
         2, 0.5, 1, true, 0.0},
        {"charge only",
         {{"BAT0/type", "Battery"}, {"BAT0/status", "Charging"}, {"BAT0/charge_now", "1000"},
          {"BAT0/charge_full", "4000"}, {"BAT0/charge_full_design", "5000"}, {"BAT0/capacity", "99"}},
         1, 0.25, 255, true, 5000.0},
        {"incomplete energy figures are not mixed with charge ones",
         {{"BAT0/type", "Battery"}, {"BAT0/energy_now", "1"}, {"BAT0/charge_now", "3000"},
          {"BAT0/charge_full", "4000"}},
         1, 0.75, 255, true, 0.0},
        {"capacity only",
         {{"USB0/type", "USB"}, {"USB0/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/capacity", "60"}},
         1, 0.6, 1, true, 0.0},
        {"a device's battery is not the machine's",
         {{"AC/type", "Mains"}, {"AC/online", "0"}, {"hid-mouse/type", "Battery"}, {"hid-mouse/scope", "Device"},
          {"hid-mouse/capacity", "80"}},
         0, -1, 0, false, 0.0},
        {"a battery that is not present",
         {{"BAT0/type", "Battery"}, {"BAT0/present", "0"}, {"BAT0/energy_now", "1"}, {"BAT0/energy_full", "2"}},
         0, -1, 255, false, 0.0},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        machine.Supplies(c.attributes);
        const PowerReport report = machine.Power().Query();
        EXPECT_TRUE(report.deviceListObtained);
        ASSERT_EQ(c.batteries, report.batteries.size());
        EXPECT_NEAR(c.level, report.Level().value_or(-1), 1e-9);
        EXPECT_EQ(c.acLineStatus, report.acLineStatus);
        EXPECT_EQ(c.onAc, report.onAc);
        if (c.batteries > 0) {
            EXPECT_DOUBLE_EQ(c.firstDesigned, report.batteries[0].designed);
        }
    }
}

TEST(LinuxPowerTest, AMachineWithoutThePowerSupplyTreeCannotListItsBatteries)
{
    FakeMachine machine;
    const PowerReport report = machine.Power().Query();
    EXPECT_FALSE(report.deviceListObtained);
    EXPECT_FALSE(report.HasBattery());
}

TEST(LinuxPowerTest, PowerRequestsGoToSystemctlAndReportItsRefusal)
{
    FakeMachine machine;
    LinuxPower power = machine.Power();
    EXPECT_TRUE(power.Reboot());
    EXPECT_TRUE(power.PowerOff());
    EXPECT_TRUE(power.Suspend());
    EXPECT_EQ((std::vector<wxString>{"systemctl reboot", "systemctl poweroff", "systemctl suspend"}),
              machine.commands);

    machine.commandsSucceed = false;
    EXPECT_FALSE(power.Reboot());
}

TEST(LinuxPowerTest, SuspendNeedsSleepToRamAndTheWakeTimerTheRealTimeClock)
{
    FakeMachine machine;
    LinuxPower power = machine.Power();
    EXPECT_FALSE(power.CanSuspend());
    EXPECT_EQ(IPower::WakeTimer::kNotSupported, power.SetWakeTimer(60));
    EXPECT_FALSE(power.WaitForWakeTimer());  // no timer armed

    machine.root.Write("state", "freeze disk\n");
    EXPECT_FALSE(power.CanSuspend());
    machine.root.Write("state", "freeze mem disk\n");
    EXPECT_TRUE(power.CanSuspend());

    machine.root.Write("wakealarm", "");
    EXPECT_EQ(IPower::WakeTimer::kSet, power.SetWakeTimer(120));
    EXPECT_EQ("+120", testsupport::TempFolder::Read(machine.root.File("wakealarm")));
    EXPECT_EQ(IPower::WakeTimer::kFailed, power.SetWakeTimer(0));
}

TEST(LinuxPowerTest, AnnouncesEachSuspendThatLogindPrepares)
{
    FakeMachine machine;
    LinuxPower::Paths paths = machine.Paths();
    paths.sleepMonitor.clear();
    for (const char* arg : {"/bin/sh", "-c",
                            "echo '/org/freedesktop/login1: org.freedesktop.login1.Manager.PrepareForSleep (false,)';"
                            "echo '/org/freedesktop/login1: org.freedesktop.login1.Manager.PrepareForSleep (true,)';"
                            "echo '/org/freedesktop/login1: org.freedesktop.login1.Manager.SessionNew (\"3\",)';"
                            "exec sleep 30"})
        paths.sleepMonitor.push_back(arg);
    LinuxPower power(paths, [](const wxArrayString&) { return false; });

    int announcements = 0;
    std::unique_ptr<platform::SuspendWatch> watch = power.WatchSuspend([&] { ++announcements; });
    ASSERT_NE(nullptr, watch);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return announcements > 0; }));
    testsupport::PumpFor(300);
    EXPECT_EQ(1, announcements);
    watch.reset();  // stops the monitor it started
}

TEST(LinuxPowerTest, AMissingMonitorLeavesSuspendsUnwatchedWithAWarning)
{
    FakeMachine machine;
    LinuxPower::Paths paths = machine.Paths();
    paths.sleepMonitor.clear();
    paths.sleepMonitor.push_back(machine.root.File("no-such-monitor"));
    LinuxPower power(paths, [](const wxArrayString&) { return false; });
    testsupport::LogCapture log;
    std::unique_ptr<platform::SuspendWatch> watch = power.WatchSuspend([] {});
    EXPECT_TRUE(testsupport::PumpUntil([&] { return log.Contains("suspend announcements are"); }));
}
