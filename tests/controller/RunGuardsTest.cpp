// What a run keeps across its steps and ends: the retry count that each
// checkpoint starts afresh, the runs the settings step may take, the state a
// second checkpoint in a row leaves as the first saved it, the links lost in
// the battery phase added up, and the end that a lost connection in the
// error state comes to with the error it handled, as each other way from
// the error state to the end does.
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "controller/RunningState.h"
#include "core/ErrorCodeTexts.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/support/EventLoop.h"

namespace {

using namespace controllertest;

ScriptedHarness::Answer ScriptError()
{
    return [](MessageData& response) {
        response.SetInt("status", 3000);
        response.SetString("errormessage", "the script failed");
        return true;
    };
}

bool Succeeds(MessageData&)
{
    return true;
}

TEST_F(ControllerTest, EachCheckpointGivesTheStepsAfterItTheirOwnRetries)
{
    // One retry allowed: each part fails once and succeeds at its retry.
    Load({kCheckpoint, kScenario, kCheckpoint, kScenario}, 1, 1);
    for (int part = 0; part < 2; ++part) {
        harness_->Script(MessageType::RequestRunScenario, ScriptError());
        harness_->Script(MessageType::RequestRunScenario, Succeeds);
    }
    StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(4, harness_->Count(MessageType::RequestRunScenario));
    EXPECT_EQ(0, ReadResults()->GetErrorCode());
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
}

TEST_F(ControllerTest, TheSettingsStepRunsUpToItsLimitAndNoFurther)
{
    for (const auto& [runsBefore, sent] : {std::pair{RunningState::kMaxSettingsRuns - 1, true},
                                            {RunningState::kMaxSettingsRuns, false}}) {
        SCOPED_TRACE(runsBefore);
        TearDown();
        SetUp();
        Load({"<runsystemconfig/>", kScenario});
        State().SetRetryCount(runsBefore);
        StartRun();
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(sent ? 1 : 0, harness_->Count(MessageType::RequestRunSystemConfig));
        EXPECT_EQ(sent ? 0 : 1009, ReadResults()->GetErrorCode());
    }
}

TEST_F(ControllerTest, ASecondCheckpointInARowLeavesTheStateAsTheFirstSavedIt)
{
    Load({kScenario, kCheckpoint, kCheckpoint, kScenario});
    harness_->Script(MessageType::RequestRunScenario, Succeeds);
    harness_->Script(MessageType::RequestRunScenario, NoAnswerYet);
    StartRun();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return harness_->Count(MessageType::RequestRunScenario) == 2; }));
    EXPECT_EQ(2, harness_->Count(MessageType::RequestCheckpoint));
    ControllerState saved;
    ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
    // The first checkpoint is the second step of the run.
    EXPECT_EQ(1, saved.GetMeasureItemIndex());
}

TEST_F(ControllerTest, EveryLinkLostInTheBatteryPhaseCountsTowardsTheStandstill)
{
    StartBatteryPolling(60, true);
    // Polls a minute apart that nothing answers, then a reading: past three
    // polls of silence the link was down from the first unanswered poll on.
    auto silence = [&](int minutes) {
        for (int minute = 0; minute < minutes; ++minute) {
            clock_->Advance(wxTimeSpan::Minutes(1));
            ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
        }
    };

    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    SendReading(0.8);
    silence(6);
    SendReading(0.7);
    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    SendReading(0.7);
    silence(5);
    SendReading(0.6);
    EXPECT_EQ(StateId::Running, controller_->GetStateId());
    const auto results = ReadResults();
    EXPECT_EQ(2003, results->GetErrorCode());
    EXPECT_TRUE(results->GetErrorMessage().StartsWith("Lost connection to the harness for 9 min 0 s "))
        << results->GetErrorMessage();
}

TEST_F(ControllerTest, ALostConnectionInTheErrorStateEndsTheRunWithTheErrorItHandled)
{
    struct Case {
        const char* name;
        bool answersCapture;  // false: the link goes while the capture is awaited
    };
    for (const Case& c : {Case{"awaiting the screen capture", false}, Case{"showing the retry prompt", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load({kCheckpoint, kScenario}, 1, 3);
        harness_->Script(MessageType::RequestRunScenario, ScriptError());
        if (!c.answersCapture)
            harness_->Script(MessageType::RequestScreenCapture, NoAnswerYet);
        StartRun();
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            return c.answersCapture ? controller_->GetRetryPrompt().IsShown()
                                    : harness_->Count(MessageType::RequestScreenCapture) == 1;
        }));
        harness_->Drop();
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(StateId::Done, controller_->GetStateId());
        EXPECT_EQ(1, static_cast<int>(std::count(owner_->states.begin(), owner_->states.end(), StateId::Error)));
        EXPECT_EQ(3000, State().GetErrorCode());
        EXPECT_EQ(1, harness_->Count(MessageType::RequestScreenCapture));
        const auto results = ReadResults();
        EXPECT_EQ(3000, results->GetErrorCode());
        EXPECT_EQ("the script failed", results->GetErrorMessage());
    }
}

TEST_F(ControllerTest, EveryEndFromTheErrorStateSavesTheErrorInTheResult)
{
    enum class Then { Nothing, Cancel, Stop };
    struct Case {
        const char* name;
        int retries;
        Then then;  // what ends the retry prompt
        int code;
        wxString message;
    };
    const Case cases[] = {
        {"retries used up", 0, Then::Nothing, 3000, "the script failed"},
        {"the prompt's Cancel button", 3, Then::Cancel, 3000, "the script failed"},
        {"the user stops the run at the prompt", 3, Then::Stop, 2012, ErrorCodeTexts().GetText(2012)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load({kCheckpoint, kScenario}, 1, c.retries);
        harness_->Script(MessageType::RequestRunScenario, ScriptError());
        StartRun();
        if (c.then != Then::Nothing) {
            ASSERT_TRUE(testsupport::PumpUntil([&] { return controller_->GetRetryPrompt().IsShown(); }));
            if (c.then == Then::Cancel)
                controller_->GetRetryPrompt().End(DialogResult::Cancelled);
            else
                ASSERT_TRUE(controller_->Abort());
        }
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !owner_->done.empty(); }));
        EXPECT_EQ(StateId::Done, controller_->GetStateId());
        EXPECT_EQ(1, harness_->Count(MessageType::RequestRunScenario));
        const auto results = ReadResults();
        EXPECT_EQ(c.code, results->GetErrorCode());
        EXPECT_EQ(c.message, results->GetErrorMessage());
    }
}

}  // namespace
