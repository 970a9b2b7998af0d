/*
 * Checks LinuxPower against a fake machine whose power-supply tree, sleep-state file and
 * wake-alarm file live in a temporary folder, and against a mock logind on a bus of the test's
 * own. Query reads batteries and the AC line from the tree; CanSuspend and SetWakeTimer read and
 * write the state and alarm files. Reboot, PowerOff, Suspend and their checks go to logind.
 * WatchSuspend holds a sleep delay lock, announces each suspend from its own thread, lets the lock
 * go for the suspend and takes it again after waking, connects again after a bus restart, and
 * ignores both its own suspends and signals not sent by logind.
 */
#include "platform/LinuxPower.h"

#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MockLogind.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <map>
#include <string>
#include <vector>

using platform::IPower;
using platform::LinuxPower;
using platform::PowerReport;

namespace {

// A fake machine: its power-supply tree, sleep states and wake alarm.
struct FakeMachine {
    testsupport::TempFolder root;

    // Points LinuxPower at files under root; none of them exists until a test writes it.
    LinuxPower::Paths Paths() const
    {
        LinuxPower::Paths paths;
        paths.powerSupplies = root.File("power_supply");
        paths.sleepStates = root.File("state");
        paths.wakeAlarm = root.File("wakealarm");
        return paths;
    }
    LinuxPower Power() const { return LinuxPower(Paths(), true); }
    // Supplies as "<supply>/<attribute>" -> content.
    void Supplies(const std::map<std::string, std::string>& attributes)
    {
        wxFileName::Mkdir(root.File("power_supply"), 0755, wxPATH_MKDIR_FULL);
        for (const auto& attribute : attributes)
            root.Write("power_supply/" + attribute.first, attribute.second + "\n");
    }
};

// One supply tree and the report it must give: how many batteries, the combined level, the AC line
// status, whether the machine counts as on AC, and the first battery's designed capacity.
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
    // Worked levels: energy 30000000 of 40000000 gives 0.75, and capacity 10 is then ignored; two
    // batteries sum to 25000 of 50000 = 0.5; charge 1000 of 4000 = 0.25; energy_now without
    // energy_full falls back to charge, 3000 of 4000 = 0.75; capacity alone, 60, gives 0.6. With
    // no Mains or USB supply the AC line status is 255, and a device-scoped or absent battery is
    // not counted.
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
        // Each case uses a fresh machine and a fresh LinuxPower.
        const PowerReport report = machine.Power().Query();
        EXPECT_TRUE(report.deviceListObtained);
        ASSERT_EQ(c.batteries, report.batteries.size());
        // value_or(-1) turns "no level known" into the case's -1.
        EXPECT_NEAR(c.level, report.Level().value_or(-1), 1e-9);
        EXPECT_EQ(c.acLineStatus, report.acLineStatus);
        EXPECT_EQ(c.onAc, report.onAc);
        if (c.batteries > 0) {
            // The designed capacity comes from energy_full_design or charge_full_design, and stays
            // 0 when neither is given.
            EXPECT_DOUBLE_EQ(c.firstDesigned, report.batteries[0].designed);
        }
    }
}

TEST(LinuxPowerTest, AMachineWithoutThePowerSupplyTreeCannotListItsBatteries)
{
    // The power_supply folder is never made here.
    FakeMachine machine;
    const PowerReport report = machine.Power().Query();
    EXPECT_FALSE(report.deviceListObtained);
    EXPECT_FALSE(report.HasBattery());
}

TEST(LinuxPowerTest, SuspendNeedsSleepToRamAndTheWakeTimerTheRealTimeClock)
{
    FakeMachine machine;
    LinuxPower power = machine.Power();
    // With no state file there is no suspend; with no alarm file the wake timer is not supported;
    // with nothing armed there is nothing to wait for.
    EXPECT_FALSE(power.CanSuspend());
    EXPECT_EQ(IPower::WakeTimer::kNotSupported, power.SetWakeTimer(60));
    EXPECT_FALSE(power.WaitForWakeTimer());  // no timer armed

    // Sleep to RAM is offered only when "mem" is among the listed states.
    machine.root.Write("state", "freeze disk\n");
    EXPECT_FALSE(power.CanSuspend());
    machine.root.Write("state", "freeze mem disk\n");
    EXPECT_TRUE(power.CanSuspend());

    // An alarm file that exists, even an empty one, makes the wake timer usable.
    machine.root.Write("wakealarm", "");
    EXPECT_EQ(IPower::WakeTimer::kSet, power.SetWakeTimer(120));
    // The timer is written as a relative "+seconds" value.
    EXPECT_EQ("+120", testsupport::TempFolder::Read(machine.root.File("wakealarm")));
    // A timer of zero seconds fails.
    EXPECT_EQ(IPower::WakeTimer::kFailed, power.SetWakeTimer(0));
}

// logind on a bus of the test's own; skips where it cannot run.
class LinuxPowerLogindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!logind.Ready())
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is missing here";
    }
    // Keeps only the "sleep delay" locks: remove_if drops every other kind, and the kept ones are
    // copied out.
    std::vector<std::string> SleepLocks() const
    {
        std::vector<std::string> locks = logind.Locks();
        return std::vector<std::string>(locks.begin(), std::remove_if(locks.begin(), locks.end(), [](const auto& lock) {
                                                           return lock != "sleep delay";
                                                       }));
    }

    testsupport::MockLogind logind;
    FakeMachine machine;
    // Built after machine, whose Paths it uses.
    LinuxPower power = machine.Power();
};

TEST_F(LinuxPowerLogindTest, PowerRequestsGoToLogindWithoutAskingTheUser)
{
    wxString why;
    EXPECT_TRUE(power.Reboot(why));
    EXPECT_TRUE(power.PowerOff(why));
    EXPECT_TRUE(power.Suspend());
    // Each request reaches logind with its interactive flag false, so no authorisation prompt is
    // shown.
    EXPECT_EQ((std::vector<std::string>{"Reboot False", "PowerOff False", "Suspend False"}), logind.LogindCalls());

    logind.Refuse("Reboot", "org.freedesktop.DBus.Error.AccessDenied");
    testsupport::LogCapture log;
    // A refusal makes the request fail, is logged, and is explained in why along with logind's
    // error text.
    EXPECT_FALSE(power.Reboot(why));
    EXPECT_TRUE(log.Contains("Reboot refused"));
    EXPECT_THAT(why.ToStdString(), ::testing::HasSubstr("logind refused Reboot: refused by the test"));
}

// Only "yes" lets a request made without the user go ahead.
TEST_F(LinuxPowerLogindTest, ARebootOrPowerOffIsPossibleOnlyWhenLogindAnswersYes)
{
    wxString why;
    EXPECT_TRUE(power.CanReboot(why));
    EXPECT_TRUE(power.CanPowerOff(why));
    // Every answer other than "yes" makes the check fail, and why quotes that answer.
    for (const char* answer : {"no", "challenge", "na"}) {
        logind.Answer("CanReboot", answer);
        logind.Answer("CanPowerOff", answer);
        EXPECT_FALSE(power.CanReboot(why)) << answer;
        EXPECT_EQ(wxString::Format("logind answers \"%s\" to CanReboot", answer), why);
        EXPECT_FALSE(power.CanPowerOff(why)) << answer;
        EXPECT_EQ(wxString::Format("logind answers \"%s\" to CanPowerOff", answer), why);
    }
}

TEST_F(LinuxPowerLogindTest, APowerOffWhileLogindHoldsASuspendBackGoesAheadOfIt)
{
    // With logind answering that an operation is in progress, the power-off goes to systemd as a
    // start of poweroff.target in replace-irreversibly mode.
    logind.Refuse("PowerOff", "org.freedesktop.login1.OperationInProgress");
    wxString why;
    EXPECT_TRUE(power.PowerOff(why));
    EXPECT_THAT(logind.SystemdCalls(), ::testing::Contains("StartUnit poweroff.target replace-irreversibly"));
}

TEST_F(LinuxPowerLogindTest, ASuspendIsAnnouncedWhileTheDelayLockIsHeldAndReleasedAfterwards)
{
    // The announcement comes on the watch's own thread.
    std::mutex mutex;
    // Filled on the watch's thread and read on this one, hence the mutex.
    std::vector<std::vector<std::string>> locksWhenAnnounced;
    auto announced = [&] {
        std::lock_guard<std::mutex> guard(mutex);
        return locksWhenAnnounced;
    };
    // The callback records which sleep locks exist at the moment it is called.
    std::unique_ptr<platform::SuspendWatch> watch = power.WatchSuspend([&] {
        std::vector<std::string> locks = SleepLocks();
        std::lock_guard<std::mutex> guard(mutex);
        locksWhenAnnounced.push_back(locks);
    });
    ASSERT_NE(nullptr, watch);
    // The watch takes its delay lock as soon as it is created.
    EXPECT_EQ(std::vector<std::string>{"sleep delay"}, SleepLocks());

    logind.AnnounceSleep(true);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !announced().empty(); }));
    // The lock is still held while the announcement runs, and is given back only afterwards.
    EXPECT_EQ(std::vector<std::string>{"sleep delay"}, announced()[0]);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return SleepLocks().empty(); }));

    // Woken again: the next suspend finds the lock held again.
    logind.AnnounceSleep(false);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return SleepLocks().size() == 1; }));
    EXPECT_EQ(1u, announced().size());

    // Destroying the watch gives its lock back.
    watch.reset();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return SleepLocks().empty(); }));
}

// The system's bus restarts: the watch says so, connects again, takes a new
// lock, and acts on the announcements of the new logind.
TEST_F(LinuxPowerLogindTest, TheWatchConnectsAgainWhenTheSystemBusRestarts)
{
    // Counted on the watch's thread, hence atomic.
    std::atomic<int> announcements{0};
    std::unique_ptr<platform::SuspendWatch> watch = power.WatchSuspend([&] { ++announcements; });
    ASSERT_NE(nullptr, watch);
    testsupport::LogCapture log;
    ASSERT_TRUE(logind.Restart());
    // After the restart the watch holds a lock on the new logind.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return SleepLocks().size() == 1; }));
    // FlushActive passes on the lines the watch logged on its own thread.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        wxLog::FlushActive();
        return log.Contains("connected to the system bus again");
    }));
    EXPECT_TRUE(log.Contains("the connection to the system bus closed")) << log.All();

    // The new logind's announcement reaches the callback.
    logind.AnnounceSleep(true);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return announcements == 1; }));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return SleepLocks().empty(); }));
}

// The GUI thread may be busy for seconds; logind waits only a few for the
// delay lock. The announcement is acted on all the same.
TEST_F(LinuxPowerLogindTest, AnAnnouncementIsActedOnWhileTheGuiThreadIsBusy)
{
    std::atomic<int> announcements{0};
    std::unique_ptr<platform::SuspendWatch> watch = power.WatchSuspend([&] { ++announcements; });
    ASSERT_NE(nullptr, watch);
    logind.AnnounceSleep(true);
    // No event of the GUI thread is handled meanwhile.
    const wxLongLong bound = wxGetLocalTimeMillis() + testsupport::kHangBoundMs;
    while (announcements == 0 && wxGetLocalTimeMillis() < bound)
        wxMilliSleep(10);
    EXPECT_EQ(1, announcements);
}

TEST_F(LinuxPowerLogindTest, ItsOwnSuspendIsNeitherHeldBackNorAnnounced)
{
    std::atomic<int> announcements{0};
    std::unique_ptr<platform::SuspendWatch> watch = power.WatchSuspend([&] { ++announcements; });
    ASSERT_NE(nullptr, watch);
    // Its own suspend gives the delay lock back first.
    EXPECT_TRUE(power.Suspend());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return SleepLocks().empty(); }));
    logind.AnnounceSleep(true);
    logind.AnnounceSleep(false);
    // After waking the lock is held again, and the suspend it asked for itself was not announced.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return SleepLocks().size() == 1; }));
    EXPECT_EQ(0, announcements);

    // The next suspend is someone else's again.
    logind.AnnounceSleep(true);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return announcements == 1; }));
}

TEST_F(LinuxPowerLogindTest, AnAnnouncementThatDoesNotComeFromLogindIsIgnored)
{
    std::atomic<int> announcements{0};
    std::unique_ptr<platform::SuspendWatch> watch = power.WatchSuspend([&] { ++announcements; });
    ASSERT_NE(nullptr, watch);
    testsupport::LogCapture log;
    // Any client may send the signal straight to the watch's connection.
    EXPECT_TRUE(logind.ForgeSleepAnnouncement());
    // The watch logs on its own thread; the GUI thread passes such lines on.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        wxLog::FlushActive();
        return log.Contains("not from logind, is ignored");
    }));
    EXPECT_EQ(0, announcements);
    // The forged signal leaves the delay lock in place.
    EXPECT_EQ(std::vector<std::string>{"sleep delay"}, SleepLocks());
}

TEST(LinuxPowerTest, WithoutTheSystemBusPowerRequestsFailAndSuspendsAreNotWatched)
{
    testsupport::TempFolder folder;
    // The system bus address names a socket that does not exist.
    testsupport::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + folder.File("no-bus"));
    LinuxPower::Paths paths;
    paths.wakeAlarm = folder.Write("wakealarm", "");
    LinuxPower power(paths, true);
    testsupport::LogCapture log;
    wxString why;
    EXPECT_FALSE(power.PowerOff(why));
    EXPECT_FALSE(power.Reboot(why));
    EXPECT_FALSE(power.CanReboot(why));
    // The failures explain that the system bus cannot be reached.
    EXPECT_THAT(why.ToStdString(), ::testing::HasSubstr("cannot reach the system bus"));
    EXPECT_EQ(nullptr, power.WatchSuspend([] {}));
    EXPECT_TRUE(log.Contains("suspend announcements are not watched"));

    // A suspend that fails leaves no wake alarm set for it.
    ASSERT_EQ(IPower::WakeTimer::kSet, power.SetWakeTimer(120));
    EXPECT_EQ("+120", testsupport::TempFolder::Read(paths.wakeAlarm));
    // The failed suspend writes "0" to the alarm, which clears it, so nothing is left armed to
    // wait for.
    EXPECT_FALSE(power.Suspend());
    EXPECT_EQ("0", testsupport::TempFolder::Read(paths.wakeAlarm));
    EXPECT_FALSE(power.WaitForWakeTimer());
}
