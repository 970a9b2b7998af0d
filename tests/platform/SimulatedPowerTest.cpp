/*
 * Tests SimulatedPower against a Notebook whose temporary folder holds the simulated machine's
 * files, such as the battery file, pending, power.log and boot.ini. Its clock is a plain double
 * that only the test moves, so drain and wake times are exact. Power() builds a new SimulatedPower
 * on the same folder and clock each time it is called, and its last callback counts how often the
 * machine went down. Tests check results by reading back the files SimulatedPower wrote.
 */
#include "platform/SimulatedPower.h"

#include "platform/SimulatedBattery.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

using platform::IPower;
using platform::PowerReport;
using platform::SimulatedBattery;
using platform::SimulatedPower;

namespace {

// A simulated notebook with a clock of its own that only moves when told.
struct Notebook {
    testsupport::TempFolder folder;
    // The expected log lines show this start time written as 2014-05-13T16:53:20Z.
    double now = 1400000000.0;
    int wentDown = 0;

    SimulatedPower Power()
    {
        // The first callback reads `now` and the second adds seconds to it, so any wait
        // SimulatedPower makes through the clock passes instantly. The lambdas capture `this`, so
        // the Notebook must outlive the SimulatedPower and must not be moved.
        SimulatedPower::Clock clock{[this] { return now; }, [this](double seconds) { now += seconds; }};
        return SimulatedPower(folder.Path(), clock, [this] { ++wentDown; });
    }
    // The stamp is the current fake time, so the charge is as of now. The default drain is 0.01 a
    // minute.
    void Battery(double charge, bool plugged, double drainPerMinute = 0.01)
    {
        SimulatedBattery battery;
        battery.charge = charge;
        battery.plugged = plugged;
        battery.drainPerMinute = drainPerMinute;
        battery.stamp = now;
        // A failed ASSERT here only returns from this helper; the calling test goes on.
        ASSERT_TRUE(battery.Save(SimulatedBattery::FileIn(folder.Path())));
    }
    wxString Read(const char* name) const { return testsupport::TempFolder::Read(folder.File(name)); }
};

}  // namespace

TEST(SimulatedPowerTest, TheBatteryDrainsWithTimeOnlyWhileUnplugged)
{
    Notebook notebook;
    notebook.Battery(0.8, true);
    SimulatedPower power = notebook.Power();
    // Ten plugged minutes leave the level at 0.8.
    notebook.now += 600;
    PowerReport report = power.Query();
    EXPECT_TRUE(report.deviceListObtained);
    ASSERT_TRUE(report.HasBattery());
    EXPECT_NEAR(0.8, report.Level().value_or(-1), 1e-9);
    EXPECT_TRUE(report.onAc);
    EXPECT_EQ(1, report.acLineStatus);

    // Unplugging brings the charge up to date first: the plugged time drains nothing.
    SimulatedBattery battery;
    ASSERT_TRUE(battery.Load(SimulatedBattery::FileIn(notebook.folder.Path())));
    battery.SetPlugged(false, notebook.now);
    ASSERT_TRUE(battery.Save(SimulatedBattery::FileIn(notebook.folder.Path())));

    notebook.now += 30 * 60;  // 30 minutes at 1 % a minute
    report = power.Query();
    // 0.8 − 30 × 0.01 = 0.5.
    EXPECT_NEAR(0.5, report.Level().value_or(-1), 1e-9);
    EXPECT_FALSE(report.onAc);
    EXPECT_EQ(0, report.acLineStatus);

    // Another 600 minutes would drain 6.0 more, but the level stops at 0 and does not go negative.
    notebook.now += 600 * 60;
    EXPECT_DOUBLE_EQ(0.0, power.Query().Level().value_or(-1));
}

TEST(SimulatedPowerTest, AMachineWithoutABatteryFileHasNoBatteryAndAMalformedOneCannotBeRead)
{
    Notebook notebook;
    // Without a battery file, the device list is still obtained, but it has no battery and the
    // machine is not on AC.
    PowerReport report = notebook.Power().Query();
    EXPECT_TRUE(report.deviceListObtained);
    EXPECT_FALSE(report.HasBattery());
    EXPECT_FALSE(report.onAc);

    // "maybe" is not a valid plugged value, so the file cannot be read: no device list is obtained
    // and the log names the bad line. LogCapture must exist before the Query to catch the message.
    notebook.folder.Write("battery.ini", "charge=0.5\nplugged=maybe\n");
    testsupport::LogCapture log;
    report = notebook.Power().Query();
    EXPECT_FALSE(report.deviceListObtained);
    EXPECT_TRUE(log.Contains("malformed line \"plugged=maybe\""));
}

TEST(SimulatedPowerTest, RebootAndPowerOffAreRecordedAndTakeTheMachineDown)
{
    Notebook notebook;
    SimulatedPower power = notebook.Power();
    wxString why;
    EXPECT_TRUE(power.Reboot(why));
    EXPECT_EQ(1, notebook.wentDown);
    // pending holds only the last action, while power.log keeps every action. Both entries have
    // the same time because the clock did not move.
    EXPECT_EQ("reboot\n", notebook.Read("pending"));
    EXPECT_TRUE(power.PowerOff(why));
    EXPECT_EQ(2, notebook.wentDown);
    EXPECT_EQ("poweroff\n", notebook.Read("pending"));
    EXPECT_EQ("2014-05-13T16:53:20Z reboot\n2014-05-13T16:53:20Z poweroff\n", notebook.Read("power.log"));
}

TEST(SimulatedPowerTest, ARecordThatCannotBeWrittenKeepsTheMachineUp)
{
    Notebook notebook;
    SimulatedPower power = notebook.Power();
    // The record is written before the machine goes down, so failing to write it makes Reboot fail
    // with a reason and the callback is not called.
    wxFileName::Mkdir(notebook.folder.File("pending"));  // a folder where the file should go
    testsupport::LogCapture log;
    wxString why;
    EXPECT_FALSE(power.Reboot(why));
    EXPECT_THAT(why.ToStdString(), ::testing::HasSubstr("cannot record the reboot"));
    EXPECT_EQ(0, notebook.wentDown);
}

TEST(SimulatedPowerTest, ASleepIsRecordedAndReturnsWhenTheWakeTimeHasCome)
{
    Notebook notebook;
    SimulatedPower power = notebook.Power();
    // Suspend fails until a wake timer is set, and a zero-second timer is refused.
    EXPECT_FALSE(power.Suspend());  // no wake timer yet
    EXPECT_TRUE(power.CanSuspend());
    EXPECT_EQ(IPower::WakeTimer::kFailed, power.SetWakeTimer(0));
    ASSERT_EQ(IPower::WakeTimer::kSet, power.SetWakeTimer(60));
    ASSERT_TRUE(power.Suspend());
    const double began = notebook.now;
    EXPECT_TRUE(power.WaitForWakeTimer());
    // The wait moved the fake clock on. The log shows the sleep at 16:53:20 and the wake 60 s
    // later, and a sleep neither takes the machine down nor leaves a pending file.
    EXPECT_GE(notebook.now - began, 60.0);
    EXPECT_EQ(0, notebook.wentDown);
    EXPECT_EQ("2014-05-13T16:53:20Z sleep 60\n2014-05-13T16:54:20Z wake\n", notebook.Read("power.log"));
    EXPECT_FALSE(wxFileName::FileExists(notebook.folder.File("pending")));
}

TEST(SimulatedPowerTest, SettingTheClockIsOnlyRecorded)
{
    Notebook notebook;
    // FromTimezone(UTC) treats the given fields as UTC, so the record reads 12:30:00Z. The log's
    // own stamp is still the Notebook's time, which shows the simulated clock was not changed.
    const wxDateTime utc(wxDateTime(1, wxDateTime::Feb, 2014, 12, 30, 0).FromTimezone(wxDateTime::UTC));
    wxString why;
    EXPECT_TRUE(notebook.Power().SetClock(utc, why));
    EXPECT_EQ("2014-05-13T16:53:20Z setclock 2014-02-01T12:30:00Z\n", notebook.Read("power.log"));
}

TEST(SimulatedPowerTest, ASuspendIsAnnouncedOnceWhenTheUnpluggedBatteryReachesItsCriticalLevel)
{
    Notebook notebook;
    // With 0.06 unplugged at 0.01 a minute, one minute brings the level to 0.05.
    notebook.Battery(0.06, false);
    SimulatedPower power = notebook.Power();
    int announcements = 0;
    // Announcements arrive through the event loop, so the tests must pump it for the callback to
    // run.
    std::unique_ptr<platform::SuspendWatch> watch = power.WatchSuspend([&] { ++announcements; });
    power.Query();
    // Above the critical level, 200 ms of pumping may bring no announcement.
    testsupport::PumpFor(200);
    EXPECT_EQ(0, announcements);

    // 0.05, the critical level: seen at the next reading of the battery (the
    // watch's own look comes only when the drain predicts the level).
    notebook.now += 60;
    power.Query();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return announcements > 0; }, 3000));
    // A further reading at the same level must not announce again.
    power.Query();
    testsupport::PumpFor(200);
    EXPECT_EQ(1, announcements);

    // Plugged in, the level is left; unplugged below it again, a new announcement.
    notebook.Battery(0.5, true);
    power.Query();
    notebook.Battery(0.01, false);
    power.Query();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return announcements == 2; }, 3000));
}

// The boot is the machine's identity across a restart: another one after each
// reboot or power off it carries out, the same after one it only accepted.
TEST(SimulatedPowerTest, EachRestartCarriedOutStartsAnotherBoot)
{
    Notebook notebook;
    SimulatedPower power = notebook.Power();
    wxString why;
    // With no boot.ini the id is "0", and each reboot or power off carried out adds one. The
    // static CountBoot raises it too, and the existing object sees the change, so BootId follows
    // the folder. CountBoot does not call the went-down callback.
    EXPECT_EQ("0", power.BootId());
    ASSERT_TRUE(power.Reboot(why));
    EXPECT_EQ("1", power.BootId());
    ASSERT_TRUE(power.PowerOff(why));
    EXPECT_EQ("2", power.BootId());
    ASSERT_TRUE(SimulatedPower::CountBoot(notebook.folder.Path()));
    EXPECT_EQ("3", power.BootId());
    EXPECT_EQ(2, notebook.wentDown);

    struct Case { const char* mode; bool accepted; const char* logged; };
    const Case cases[] = {{"ignore", true, "reboot ignored\n"}, {"refuse", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Writing boot=3 keeps the id at 3. ignore accepts the reboot and logs "reboot ignored"
        // without going down, while refuse rejects it and logs nothing. power.log is emptied first
        // so the check sees only this case's entry.
        notebook.folder.Write("boot.ini", wxString::Format("boot=3\nreboot=%s\n", c.mode));
        notebook.folder.Write("power.log", "");
        EXPECT_EQ(c.accepted, power.CanReboot(why));
        EXPECT_EQ(c.accepted, power.Reboot(why));
        EXPECT_EQ("3", power.BootId());
        EXPECT_EQ(2, notebook.wentDown) << "the program goes on";
        EXPECT_TRUE(notebook.Read("power.log").EndsWith(c.logged));
    }
    // why still holds the reason from the last case, refuse.
    EXPECT_EQ("the simulated notebook refuses to restart (reboot=refuse in boot.ini)", why);
}
