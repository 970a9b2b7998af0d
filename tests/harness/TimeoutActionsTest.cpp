// The idle time-out requests, answered by a Harness over the in-process pair,
// on a stand-in for the machine's settings.
#include "platform/MachineSettings.h"
#include "tests/harness/MachineSettingsFakes.h"
#include "tests/harness/ScenarioTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace harnesstest;
using namespace scenariotest;
using platform::IdleTimeout;
using platform::SettingAccess;

namespace {

struct TimeoutRequest {
    int type;
    IdleTimeout timeout;
};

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

class TimeoutActionsTest : public ::testing::Test {
protected:
    TimeoutActionsTest()
    {
        platform::InstallInputBlocker(std::make_unique<FakeInputBlocker>());
        auto fake = std::make_unique<FakePowerSettings>();
        settings = fake.get();
        settings->values = {{IdleTimeout::kSleep, 1200}, {IdleTimeout::kMonitor, 300}, {IdleTimeout::kDisk, 600},
                            {IdleTimeout::kScreensaver, 900}};
        platform::InstallPowerSettings(std::move(fake));
    }
    ~TimeoutActionsTest() override
    {
        platform::InstallPowerSettings(nullptr);
        platform::InstallInputBlocker(nullptr);
    }

    MessageData Answer(const MessageData& request)
    {
        rig.Send(request);
        return rig.Await(MessageData::ResponseType(request.GetType()));
    }

    MessageData Set(int type, const char* seconds)
    {
        MessageData request(type);
        if (seconds)
            request.SetString("timeout", seconds);
        return Answer(request);
    }

    FakePowerSettings* settings = nullptr;
    HarnessRig rig;
};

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

TEST_F(TimeoutActionsTest, EachSetChangesItsOwnTimeOutAndNoOther)
{
    for (const TimeoutRequest& set : kSets) {
        SCOPED_TRACE(platform::NameOf(set.timeout));
        auto before = settings->values;
        const MessageData answer = Set(set.type, "45");
        EXPECT_EQ(StatusOf(answer), 0);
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
}

TEST_F(TimeoutActionsTest, AMachineWithoutTheSettingReadsZeroAndAnswersSuccess)
{
    for (SettingAccess access : {SettingAccess::kNotSupported, SettingAccess::kFailed}) {
        settings->access = access;
        testsupport::LogCapture log;
        for (const TimeoutRequest& get : kGets) {
            const MessageData answer = Answer(MessageData(get.type));
            EXPECT_EQ(StatusOf(answer), 0);
            EXPECT_EQ(TextOf(answer, "timeout"), "0");
        }
        EXPECT_EQ(StatusOf(Set(MessageType::RequestSetPowerSleepTimeout, "60")), 0);
        EXPECT_EQ(CountAtOrAbove(log, wxLOG_Warning), access == SettingAccess::kFailed ? 5u : 0u) << log.All();
    }
}

TEST_F(TimeoutActionsTest, ASetWithoutAUsableTimeOutChangesNothing)
{
    const auto before = settings->values;
    testsupport::LogCapture log;
    for (const char* seconds : {static_cast<const char*>(nullptr), "-5", "soon"}) {
        const MessageData answer = Set(MessageType::RequestSetPowerMonitorTimeout, seconds);
        EXPECT_EQ(StatusOf(answer), 0);
    }
    EXPECT_EQ(settings->sets, 0);
    EXPECT_EQ(settings->values, before);
    EXPECT_EQ(CountAtOrAbove(log, wxLOG_Error), 3u);
}

}  // namespace
