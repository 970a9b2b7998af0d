/*
 * Tests BatteryInfo and the battery-condition and power-state actions against a FakePower report
 * installed for each case. Batteries builds that report, and each triple in it reads as remaining,
 * full-charge and designed capacity, as the expected ratios show. Actions come from ActionFactory
 * as the Harness would create them and run after Start. Once the ActionProbe has counted their
 * completion, Answer writes the response into a message of the action's response type and the
 * tests read its parameters as strings. The fixture also installs fake input blocking and run
 * holds, so tests can see whether the power-state action asked to keep the machine awake.
 */
#include "core/StatusEvent.h"
#include "harness/ActionFactory.h"
#include "harness/ActionGetBatteryCondition.h"
#include "harness/ActionGetPowerState.h"
#include "harness/BatteryInfo.h"
#include "tests/harness/HarnessTestSupport.h"
#include "tests/harness/MachineSettingsFakes.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace harnesstest;

namespace {

constexpr int kEventId = 7;

// Both AC fields follow the one flag: onAc true gives acLineStatus 1, false gives 0.
platform::PowerReport Batteries(std::vector<platform::BatteryState> batteries, bool onAc)
{
    platform::PowerReport report;
    report.deviceListObtained = true;
    report.onAc = onAc;
    report.acLineStatus = onAc ? 1 : 0;
    report.batteries = std::move(batteries);
    return report;
}

// The completion and status events of an action, and the answer it writes.
class ActionProbe : public CompletionSink {
public:
    ActionProbe() : CompletionSink(kEventId)
    {
        // Status texts and battery-percent events are counted separately, since one status event
        // may carry either one or both.
        Bind(StatusEventType, [this](StatusEvent& event) {
            if (event.IsStatusMessageValid())
                statusTexts.push_back(event.GetStatusMessage());
            if (event.IsBatteryPercentValid())
                ++batteryEvents;
        });
    }
    std::vector<wxString> statusTexts;
    int batteryEvents = 0;
};

// Creates the action for a request as the Harness does.
std::unique_ptr<Action> ActionFor(const MessageData& request, wxEvtHandler* handler)
{
    return ActionFactory(request, handler, kEventId, false);
}

MessageData Answer(Action& action)
{
    MessageData response(MessageData::ResponseType(action.GetType()));
    action.WriteResponse(response);
    return response;
}

class BatteryActionsTest : public ::testing::Test {
protected:
    BatteryActionsTest()
    {
        platform::InstallInputBlocker(std::make_unique<FakeInputBlocker>());
        auto holds = std::make_unique<FakeRunHolds>();
        // A raw pointer to the handed-over run holds is kept so that awakeRequests can be read
        // after the action ran; it stays valid until the destructor installs nullptr.
        holds_ = holds.get();
        platform::InstallRunHolds(std::move(holds));
    }
    ~BatteryActionsTest() override
    {
        platform::InstallPower(nullptr);
        platform::InstallInputBlocker(nullptr);
        platform::InstallRunHolds(nullptr);
    }
    // Each call replaces the installed power source and returns a reference to the fake that is
    // now installed.
    FakePower& Install(const platform::PowerReport& report)
    {
        auto fake = std::make_unique<FakePower>(report);
        FakePower& installed = *fake;
        platform::InstallPower(std::move(fake));
        return installed;
    }
    ActionProbe probe;
    FakeRunHolds* holds_ = nullptr;
};

}  // namespace

TEST_F(BatteryActionsTest, ChargeRatiosAreTakenOverCapacitiesAndWearNeverFallsBelowZero)
{
    // 30000 remaining over 80000 full gives 0.375 at index 0. Battery 1 gives 20000/40000 = 0.5
    // and battery 2 gives 10000/40000 = 0.25, so index 0 is the whole machine and batteries count
    // from 1.
    Install(Batteries({{20000, 40000, 50000}, {10000, 40000, 30000}}, false));
    BatteryInfo info;
    ASSERT_TRUE(info.Refresh());
    EXPECT_TRUE(info.IsValid());
    EXPECT_FALSE(info.IsOnAC());
    EXPECT_EQ(2u, info.GetCount());
    EXPECT_DOUBLE_EQ(0.375, info.GetChargeRatio(0).value_or(-1));
    EXPECT_DOUBLE_EQ(0.5, info.GetChargeRatio(1).value_or(-1));
    EXPECT_DOUBLE_EQ(0.25, info.GetChargeRatio(2).value_or(-1));
    // Wear is one minus full over designed: 1 - 40000/50000 = 0.2. Battery 2's 1 - 40000/30000
    // would be negative, so it reads as 0.
    EXPECT_DOUBLE_EQ(0.2, info.GetWear(1));
    EXPECT_DOUBLE_EQ(0.0, info.GetWear(2));  // holds more than designed
    EXPECT_DOUBLE_EQ(0.0, info.GetWear(0));  // 80000 designed, 80000 full

    // The same BatteryInfo reads the newly installed report on Refresh: 1 - 42500/50000 = 0.15.
    Install(Batteries({{40000, 42500, 50000}}, true));
    ASSERT_TRUE(info.Refresh());
    EXPECT_NEAR(0.15, info.GetWear(1), 1e-12);
    EXPECT_TRUE(info.IsOnAC());

    // A battery that does not tell its designed capacity leaves the overall
    // wear to the others instead of hiding it.
    Install(Batteries({{40000, 42500, 50000}, {30000, 60000, 0}}, false));
    // The overall wear of 0.15 comes from the first battery alone, as 1 - 42500/50000; the second
    // battery, with designed capacity 0, reads a wear of 0.
    ASSERT_TRUE(info.Refresh());
    EXPECT_NEAR(0.15, info.GetWear(0), 1e-12);
    EXPECT_DOUBLE_EQ(0.0, info.GetWear(2));
}

TEST_F(BatteryActionsTest, AnIndexAboveTheBatteryCountIsRefused)
{
    // With only one battery, index 2 is out of range for the charge ratio and index 5 for the
    // wear. Each call gives an empty result or 0 and logs the index that was asked for.
    Install(Batteries({{1, 2, 2}}, false));
    BatteryInfo info;
    info.Refresh();
    testsupport::LogCapture log;
    EXPECT_FALSE(info.GetChargeRatio(2));
    EXPECT_DOUBLE_EQ(0.0, info.GetWear(5));
    EXPECT_TRUE(log.Contains("BatteryInfo::GetChargeRatio: there is no battery 2 (the machine has 1)"));
    EXPECT_TRUE(log.Contains("BatteryInfo::GetWear: there is no battery 5"));
}

TEST_F(BatteryActionsTest, BatteryConditionListsEveryBattery)
{
    Install(Batteries({{20000, 40000, 50000}, {10000, 40000, 40000}}, false));
    std::unique_ptr<Action> action = ActionFor(MessageData(MessageType::RequestGetBatteryCondition), &probe);
    ASSERT_NE(nullptr, action);
    action->Start();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return probe.completions == 1; }));
    // Values are formatted with six decimals. plugged is false because onAc is false, and the
    // percent and wear keys are numbered per battery from 1.
    const MessageData answer = Answer(*action);
    EXPECT_EQ(std::string("0"), answer.GetParameters().at("status"));
    EXPECT_EQ(std::string("false"), answer.GetParameters().at("plugged"));
    EXPECT_EQ(std::string("true"), answer.GetParameters().at("battery"));
    // overallpercent is 30000/80000; wear2 is 0 because full equals designed.
    EXPECT_EQ(std::string("0.375000"), answer.GetParameters().at("overallpercent"));
    EXPECT_EQ(std::string("2"), answer.GetParameters().at("batterycount"));
    EXPECT_EQ(std::string("0.500000"), answer.GetParameters().at("percent1"));
    EXPECT_EQ(std::string("0.250000"), answer.GetParameters().at("percent2"));
    EXPECT_EQ(std::string("0.200000"), answer.GetParameters().at("wear1"));
    EXPECT_EQ(std::string("0.000000"), answer.GetParameters().at("wear2"));
}

TEST_F(BatteryActionsTest, AMachineWithoutBatteryReadsAsPluggedWithNothingToList)
{
    // With an empty battery list and onAc false, both actions answer plugged true. The condition
    // lists no per-battery keys, and the power state reports battery false with no percent.
    Install(Batteries({}, false));
    std::unique_ptr<Action> condition = ActionFor(MessageData(MessageType::RequestGetBatteryCondition), &probe);
    condition->Start();
    std::unique_ptr<Action> state = ActionFor(MessageData(MessageType::RequestGetPowerState), &probe);
    state->Start();
    // Both actions post to the same probe, so two completions mean both have finished.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return probe.completions == 2; }));

    const MessageData conditionAnswer = Answer(*condition);
    EXPECT_EQ(std::string("0"), conditionAnswer.GetParameters().at("batterycount"));
    EXPECT_EQ(std::string("true"), conditionAnswer.GetParameters().at("plugged"));
    EXPECT_EQ(0u, conditionAnswer.GetParameters().count("percent1"));
    const MessageData stateAnswer = Answer(*state);
    EXPECT_EQ(std::string("false"), stateAnswer.GetParameters().at("battery"));
    EXPECT_EQ(std::string("true"), stateAnswer.GetParameters().at("plugged"));
    EXPECT_EQ(0u, stateAnswer.GetParameters().count("percent"));
}

TEST_F(BatteryActionsTest, AChargeThatCannotBeReadIsLeftOutOfEveryAnswerAndNeverShown)
{
    // The unknown battery still has its capacities, so its wear stays known while its charge is
    // left out.
    platform::BatteryState unknown{0, 40000, 50000};
    unknown.chargeKnown = false;
    Install(Batteries({unknown, {10000, 40000, 40000}}, false));
    std::unique_ptr<Action> condition = ActionFor(MessageData(MessageType::RequestGetBatteryCondition), &probe);
    condition->Start();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return probe.completions == 1; }));
    const MessageData conditionAnswer = Answer(*condition);
    EXPECT_EQ(0u, conditionAnswer.GetParameters().count("percent1"));
    // With the first charge unknown, overallpercent uses only the second battery, 10000/40000 =
    // 0.25; wear1 is still 1 - 40000/50000 = 0.2.
    EXPECT_EQ(std::string("0.200000"), conditionAnswer.GetParameters().at("wear1"));
    EXPECT_EQ(std::string("0.250000"), conditionAnswer.GetParameters().at("percent2"));
    EXPECT_EQ(std::string("0.250000"), conditionAnswer.GetParameters().at("overallpercent"));

    // With only the unreadable battery, the wait for unplug still ends on a machine on battery. No
    // battery-percent event is posted, and the answer reports battery true without a percent.
    Install(Batteries({unknown}, false));
    MessageData request(MessageType::RequestGetPowerState);
    request.SetBool("waitforunplug", true);
    std::unique_ptr<Action> state = ActionFor(request, &probe);
    state->Start();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return probe.completions == 2; }));
    EXPECT_EQ(0, probe.batteryEvents);
    const MessageData stateAnswer = Answer(*state);
    EXPECT_EQ(std::string("true"), stateAnswer.GetParameters().at("battery"));
    EXPECT_EQ(0u, stateAnswer.GetParameters().count("percent"));
}

TEST_F(BatteryActionsTest, WaitingForUnplugAnswersAfterThePollThatSawTheMachineOnBattery)
{
    // The report is already off AC. Start shows the waiting text at once, but the action answers
    // only after a poll has read the machine on battery.
    Install(Batteries({{30, 100, 100}}, false));
    MessageData request(MessageType::RequestGetPowerState);
    request.SetBool("waitforunplug", true);
    std::unique_ptr<Action> action = ActionFor(request, &probe);
    action->Start();
    ASSERT_EQ(1u, probe.statusTexts.size());
    EXPECT_EQ("Waiting for unplug.", probe.statusTexts[0]);
    EXPECT_EQ(0, probe.completions);
    EXPECT_EQ(0, holds_->awakeRequests) << "nothing is held before the poll has seen the machine on battery";

    ASSERT_TRUE(testsupport::PumpUntil([&] { return probe.completions == 1; }));
    // The poll posts one battery event, then clears the status text with an empty string before
    // answering.
    EXPECT_EQ(1, probe.batteryEvents);
    EXPECT_EQ("", probe.statusTexts.back());
    const MessageData answer = Answer(*action);
    EXPECT_EQ(std::string("false"), answer.GetParameters().at("plugged"));
    EXPECT_EQ(std::string("0.300000"), answer.GetParameters().at("percent"));
    // A charge of 30 out of 100 reads as 0.300000.
    EXPECT_EQ(1, holds_->awakeRequests) << "the battery phase requires the system and the display";
}

TEST_F(BatteryActionsTest, AWaitOptionThatIsNoBooleanAnswersAtOnce)
{
    // The option is set as a string rather than a boolean, so the action answers without waiting,
    // within the short pump bound, with the plugged state it read.
    Install(Batteries({{30, 100, 100}}, true));
    MessageData request(MessageType::RequestGetPowerState);
    request.SetString("waitforunplug", "yes");
    std::unique_ptr<Action> action = ActionFor(request, &probe);
    action->Start();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return probe.completions == 1; }, 500));
    EXPECT_EQ(std::string("true"), Answer(*action).GetParameters().at("plugged"));
}

TEST_F(BatteryActionsTest, WhilePluggedTheWaitGoesOnUntilTheCordIsPulledOrTheActionIsHalted)
{
    Install(Batteries({{30, 100, 100}}, true));
    MessageData request(MessageType::RequestGetPowerState);
    request.SetBool("waitforunplug", true);
    std::unique_ptr<Action> action = ActionFor(request, &probe);
    action->Start();
    // Two poll intervals plus slack is long enough for at least two polls, each posting a battery
    // event, and there must be no answer while the machine is still on AC.
    testsupport::PumpFor(ActionGetPowerState::kPollIntervalMs * 2 + 300);
    EXPECT_EQ(0, probe.completions);
    EXPECT_GE(probe.batteryEvents, 2);

    // A halt (the user cancelled the unplug request) answers with the last poll.
    action->Halt();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return probe.completions == 1; }, 500));
    EXPECT_EQ(std::string("true"), Answer(*action).GetParameters().at("plugged"));
    // A second Halt after the answer adds no completion, and nothing more is posted over another
    // poll interval.
    action->Halt();
    testsupport::PumpFor(ActionGetPowerState::kPollIntervalMs + 200);
    EXPECT_EQ(1, probe.completions);
    EXPECT_EQ(0, holds_->awakeRequests) << "a plugged notebook is not in its battery phase";
}
