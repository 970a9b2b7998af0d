// The idle time-out requests, answered by a Harness over the in-process pair,
// on a stand-in for the machine's settings.
#include "platform/DiskStandby.h"
#include "platform/IdleSleep.h"
#include "platform/LinuxSettings.h"
#include "platform/MachineSettings.h"
#include "platform/SimulatedSettings.h"
#include "tests/harness/MachineSettingsFakes.h"
#include "tests/harness/ScenarioTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

using namespace harnesstest;
using namespace scenariotest;
using platform::IdleTimeout;
using platform::SettingAccess;

namespace {

// Pairs a request's message type with the time-out it addresses, so one loop can check every
// request against the fake's value for that same time-out.
struct TimeoutRequest {
    int type;
    IdleTimeout timeout;
};

// The four get requests, each with the time-out whose value its answer must carry; kSets below
// lists the matching set requests in the same order.
const TimeoutRequest kGets[] = {
    {MessageType::RequestGetPowerSleepTimeout, IdleTimeout::kSleep},
    {MessageType::RequestGetPowerMonitorTimeout, IdleTimeout::kMonitor},
    {MessageType::RequestGetPowerDiskTimeout, IdleTimeout::kDisk},
    {MessageType::RequestGetScreensaverTimeout, IdleTimeout::kScreensaver},
};

const TimeoutRequest kSets[] = {
    {MessageType::RequestSetPowerSleepTimeout, IdleTimeout::kSleep},
    {MessageType::RequestSetPowerMonitorTimeout, IdleTimeout::kMonitor},
    {MessageType::RequestSetPowerDiskTimeout, IdleTimeout::kDisk},
    {MessageType::RequestSetScreensaverTimeout, IdleTimeout::kScreensaver},
};

// Every test runs against fakes installed in the constructor, and the destructor installs nullptr
// for both so no fake outlives its test.
class TimeoutActionsTest : public ::testing::Test {
protected:
    TimeoutActionsTest()
    {
        platform::InstallInputBlocker(std::make_unique<FakeInputBlocker>());
        auto fake = std::make_unique<FakePowerSettings>();
        // The raw pointer is taken before ownership moves into InstallPowerSettings; tests read
        // and change the fake through it only while it stays installed.
        settings = fake.get();
        // Four different start values, so a set or get that reached the wrong time-out shows up as
        // a wrong number rather than passing by chance.
        settings->values = {{IdleTimeout::kSleep, 1200}, {IdleTimeout::kMonitor, 300}, {IdleTimeout::kDisk, 600},
                            {IdleTimeout::kScreensaver, 900}};
        platform::InstallPowerSettings(std::move(fake));
    }
    ~TimeoutActionsTest() override
    {
        platform::InstallPowerSettings(nullptr);
        platform::InstallInputBlocker(nullptr);
    }

    // Sends the request and returns the answer of the request's response type, which is how every
    // test here talks to the harness.
    MessageData Answer(const MessageData& request)
    {
        rig.Send(request);
        return rig.Await(MessageData::ResponseType(request.GetType()));
    }

    // A null seconds leaves the "timeout" parameter out altogether, which is a different case from
    // an empty or invalid value.
    MessageData Set(int type, const char* seconds)
    {
        MessageData request(type);
        if (seconds)
            request.SetString("timeout", seconds);
        return Answer(request);
    }

    // Not owned; it points into the fake that InstallPowerSettings holds.
    FakePowerSettings* settings = nullptr;
    HarnessRig rig;
};

// For each get, the answer has the matching response type and status 0, and its "timeout" text is
// the fake's value written in decimal, e.g. "1200" for sleep.
TEST_F(TimeoutActionsTest, EachGetAnswersItsOwnTimeOut)
{
    for (const TimeoutRequest& get : kGets) {
        SCOPED_TRACE(platform::NameOf(get.timeout));
        const MessageData answer = Answer(MessageData(get.type));
        ASSERT_EQ(answer.GetType(), MessageData::ResponseType(get.type));
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_EQ(TextOf(answer, "timeout"), wxString::Format("%ld", settings->values[get.timeout]));
    }
}

// The whole map is compared, not only the changed entry, so a set that also wrote another time-out
// fails; iterations build on each other, so the monitor's check starts with sleep already at 45.
TEST_F(TimeoutActionsTest, EachSetChangesItsOwnTimeOutAndNoOther)
{
    for (const TimeoutRequest& set : kSets) {
        SCOPED_TRACE(platform::NameOf(set.timeout));
        auto before = settings->values;
        const MessageData answer = Set(set.type, "45");
        EXPECT_EQ(StatusOf(answer), 0);
        // A set answers with status only and carries no time-out back.
        EXPECT_EQ(answer.GetParameters().count("timeout"), 0u);
        before[set.timeout] = 45;
        EXPECT_EQ(settings->values, before);
    }
}

TEST_F(TimeoutActionsTest, TheScreenSaversValueIsLogged)
{
    testsupport::LogCapture log;
    Set(MessageType::RequestSetScreensaverTimeout, "600");
    EXPECT_TRUE(log.Contains("ActionSetScreensaverTimeout::DoWork: current screen saver timeout: 600"));
    Answer(MessageData(MessageType::RequestGetScreensaverTimeout));
    EXPECT_TRUE(log.Contains("ActionGetScreensaverTimeout::DoWork: current screen saver timeout: 600"));

    // A value the machine refuses is not reported as the current one.
    settings->unwritable = {IdleTimeout::kScreensaver};
    testsupport::LogCapture refused;
    Set(MessageType::RequestSetScreensaverTimeout, "120");
    EXPECT_TRUE(refused.Contains("could not set the screensaver time-out to 120 seconds"));
    EXPECT_TRUE(refused.Contains("ActionSetScreensaverTimeout::DoWork: current screen saver timeout: 600"));
    // 120 must appear only in the refusal message, never as a current value.
    EXPECT_FALSE(refused.Contains("timeout: 120"));
}

TEST_F(TimeoutActionsTest, AMachineWithoutTheSettingReadsZeroAndAnswersSuccess)
{
    // Both ways of lacking the setting must look the same to the requester: every get answers "0"
    // with status 0; only kFailed may warn.
    for (SettingAccess access : {SettingAccess::kNotSupported, SettingAccess::kFailed}) {
        settings->access = access;
        testsupport::LogCapture log;
        for (const TimeoutRequest& get : kGets) {
            const MessageData answer = Answer(MessageData(get.type));
            EXPECT_EQ(StatusOf(answer), 0);
            EXPECT_EQ(TextOf(answer, "timeout"), "0");
        }
        EXPECT_EQ(StatusOf(Set(MessageType::RequestSetPowerSleepTimeout, "60")), 0);
        // Each power get reads the whole scheme (three time-outs), the screen
        // saver's get its own; the set reads the scheme and writes its value.
        EXPECT_EQ(CountAtOrAbove(log, wxLOG_Warning), access == SettingAccess::kFailed ? 3u * 3 + 1 + 3 + 1 : 0u)
            << log.All();
    }
}

TEST_F(TimeoutActionsTest, ASetWritesItsOwnValueOnlyEvenWhenOthersCannotBeRead)
{
    // Sleep and disk cannot be read, yet setting the monitor must neither fail nor write the
    // unreadable ones back.
    settings->unreadable = {IdleTimeout::kSleep, IdleTimeout::kDisk};
    const auto before = settings->values;
    EXPECT_EQ(StatusOf(Set(MessageType::RequestSetPowerMonitorTimeout, "300")), 0);
    // sets counts writes on the fake; exactly one means the other two time-outs were not rewritten
    // with unknown values.
    EXPECT_EQ(settings->sets, 1);
    EXPECT_EQ(settings->values[IdleTimeout::kMonitor], 300);
    EXPECT_EQ(settings->values[IdleTimeout::kSleep], before.at(IdleTimeout::kSleep));
    EXPECT_EQ(settings->values[IdleTimeout::kDisk], before.at(IdleTimeout::kDisk));
}

TEST_F(TimeoutActionsTest, ASetWithoutATimeOutSetsNeverAndOneThatIsNoTimeOutChangesNothing)
{
    // With no "timeout" parameter the monitor is set to 0.
    const MessageData answer = Set(MessageType::RequestSetPowerMonitorTimeout, nullptr);
    EXPECT_EQ(StatusOf(answer), 0);
    EXPECT_EQ(settings->values[IdleTimeout::kMonitor], 0);

    const auto before = settings->values;
    // Taken before the invalid requests, so the checks below show that neither of them wrote
    // anything.
    const int sets = settings->sets;
    testsupport::LogCapture log;
    for (const char* seconds : {"-5", "soon"})
        EXPECT_EQ(StatusOf(Set(MessageType::RequestSetScreensaverTimeout, seconds)), 0);
    EXPECT_EQ(settings->sets, sets);
    EXPECT_EQ(settings->values, before);
    // One error for each of the two rejected values, while both answers still report status 0.
    EXPECT_EQ(CountAtOrAbove(log, wxLOG_Error), 2u);
    EXPECT_TRUE(log.Contains("the time-out 'soon' is not a number of at least 0 seconds"));
}

// The machine's own keepers of the time-outs, on trees of the test's making:
// the simulated notebook's folder, and logind's files, a /sys/block and a
// runner that stands in for hdparm and systemctl.
class TimeoutsOnTreesTest : public TimeoutActionsTest {
protected:
    // Replaces whatever power settings are installed with the Linux ones, every path pointing into
    // tree; calling it again starts over from what the files then hold.
    void InstallLinuxForms()
    {
        platform::LogindFiles files;
        files.config = tree.File("logind.conf");
        files.dropInFolders = {tree.File("logind.conf.d")};
        files.ownDropIn = tree.File("logind.conf.d/90-tidewell-idle.conf");
        platform::DiskPaths disks;
        disks.blockDevices = tree.File("block");
        disks.bootId = tree.File("boot_id");
        disks.record = tree.File("disk-standby.ini");
        // Runs nothing: it records each command line joined by spaces and reports a clean exit 0,
        // ignoring the output array and the last argument.
        auto run = [this](const wxArrayString& argv, wxArrayString&, platform::ExitStatus& status, int) {
            commands.push_back(wxJoin(argv, ' ', '\0'));
            status = platform::ExitStatus::Exited(0);
            return platform::RunResult::Finished;
        };
        platform::InstallPowerSettings(std::make_unique<platform::LinuxPowerSettings>(
            "", nullptr, std::make_unique<platform::LogindIdleSleep>(files, run),
            std::make_unique<platform::DiskStandby>(disks, run)));
    }

    // Parses the get's "timeout" text as a number; wxAtol gives 0 for text that is not one.
    long Read(int type) { return wxAtol(TextOf(Answer(MessageData(type)), "timeout")); }

    // tree is this test's own folder; commands collects every command the runner was handed, in
    // order, across all cases of a test.
    testsupport::TempFolder tree;
    std::vector<wxString> commands;
};

TEST_F(TimeoutsOnTreesTest, EachTimeOutIsSetAndReadBackThroughTheScheme)
{
    struct Case {
        const char* machine;
        int set;
        const char* seconds;
        int get;
        long expected;  // what the get answers afterwards
    };
    // The cases run in order on one tree, so later cases see the files earlier ones wrote.
    const Case cases[] = {
        {"simulated", MessageType::RequestSetPowerSleepTimeout, "1200", MessageType::RequestGetPowerSleepTimeout, 1200},
        {"simulated", MessageType::RequestSetPowerMonitorTimeout, "300", MessageType::RequestGetPowerMonitorTimeout, 300},
        {"simulated", MessageType::RequestSetPowerDiskTimeout, "600", MessageType::RequestGetPowerDiskTimeout, 600},
        {"simulated", MessageType::RequestSetScreensaverTimeout, "900", MessageType::RequestGetScreensaverTimeout, 900},
        {"linux", MessageType::RequestSetPowerSleepTimeout, "1500", MessageType::RequestGetPowerSleepTimeout, 1500},
        {"linux", MessageType::RequestSetPowerSleepTimeout, "0", MessageType::RequestGetPowerSleepTimeout, 0},
        {"linux", MessageType::RequestSetPowerDiskTimeout, "90", MessageType::RequestGetPowerDiskTimeout, 90},
        {"linux", MessageType::RequestSetPowerDiskTimeout, "1300", MessageType::RequestGetPowerDiskTimeout, 1800},
        // Without a display the screen's time-outs are not there.
        {"linux", MessageType::RequestSetPowerMonitorTimeout, "300", MessageType::RequestGetPowerMonitorTimeout, 0},
        {"linux", MessageType::RequestSetScreensaverTimeout, "300", MessageType::RequestGetScreensaverTimeout, 0},
    };
    // A logind.conf with a [Login] section, plus a rotational sda with a device folder and a boot
    // id, give the Linux forms something to read and change.
    tree.Write("logind.conf", "[Login]\nIdleAction=ignore\n");
    tree.Write("block/sda/queue/rotational", "1\n");
    wxFileName::Mkdir(tree.File("block/sda/device"), 0755, wxPATH_MKDIR_FULL);
    tree.Write("boot_id", "b00t\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%s %s", c.machine, c.seconds));
        // Settings are reinstalled for every case, so each read comes from what the files hold and
        // not from a value kept in memory.
        if (wxString(c.machine) == "simulated")
            platform::InstallPowerSettings(std::make_unique<platform::SimulatedPowerSettings>(tree.Path()));
        else
            InstallLinuxForms();
        EXPECT_EQ(StatusOf(Set(c.set, c.seconds)), 0);
        // A disk time-out of 1300 reads back as 1800. hdparm's -S counts five-second steps up to
        // 240 and half-hours from 241, so 1300, being above 1200, is rounded up to one half-hour.
        EXPECT_EQ(Read(c.get), c.expected);
    }
    // The simulated notebook keeps each value in its folder, the Linux
    // forms in the places of the machine.
    const wxString simulated = testsupport::TempFolder::Read(tree.File("powersettings.ini"));
    for (const char* line : {"sleep=1200\n", "monitor=300\n", "disk=600\n", "screensaver=900\n"})
        EXPECT_TRUE(simulated.Contains(line)) << line;
    // The last sleep set was 0, and the test's own drop-in then holds IdleAction=ignore.
    EXPECT_TRUE(testsupport::TempFolder::Read(tree.File("logind.conf.d/90-tidewell-idle.conf")).Contains("IdleAction=ignore"));
    // One logind reload for each sleep set and one hdparm for each disk set, in case order: 90 s
    // is 18 steps of five seconds and 1300 s becomes 241; the monitor and screen saver cases run
    // nothing.
    EXPECT_EQ(commands, (std::vector<wxString>{
                            "systemctl kill --kill-whom=main --signal=SIGHUP systemd-logind.service",
                            "systemctl kill --kill-whom=main --signal=SIGHUP systemd-logind.service",
                            "hdparm -S 18 /dev/sda", "hdparm -S 241 /dev/sda"}));
}

// On an empty tree every get answers "0", every set succeeds without a warning, and nothing is run
// or created: no drop-in folder and no disk record.
TEST_F(TimeoutsOnTreesTest, WhereTheTreeHasNothingEveryTimeOutIsNotSupported)
{
    InstallLinuxForms();
    testsupport::LogCapture log;
    for (const TimeoutRequest& get : kGets) {
        const MessageData answer = Answer(MessageData(get.type));
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_EQ(TextOf(answer, "timeout"), "0");
    }
    for (const TimeoutRequest& set : kSets)
        EXPECT_EQ(StatusOf(Set(set.type, "60")), 0);
    EXPECT_EQ(CountAtOrAbove(log, wxLOG_Warning), 0u) << log.All();
    EXPECT_TRUE(log.Contains("this machine has no sleep time-out; nothing was set"));
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(wxFileName::Exists(tree.File("logind.conf.d")));
    EXPECT_FALSE(wxFileName::Exists(tree.File("disk-standby.ini")));
}

}  // namespace
