// The end of a remote run's battery phase that the notebook's power off cuts
// short before the threshold: the controller on the second machine leaves
// what a local run leaves as its notebook powers off, and the start after
// its own restart records the same result.
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "controller/ResultCompletion.h"
#include "controller/StateFileChoice.h"
#include "core/BufferLog.h"
#include "harness/SuspendPowerOff.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/support/EventLoop.h"

namespace {

using namespace controllertest;

TEST_F(ControllerTest, ARemoteNotebookPoweredOffBeforeTheThresholdLeavesTheRunAsALocalOneEnds)
{
    // How the controller learns of the power off.
    enum class End {
        kNoteThenClose,     // the harness's note, then the connection closes
        kNoteAndCloseTogether,  // both taken in one read: the close is handled first
        kNoteThenSilence,   // the note, then the link goes silent (the socket stays open)
        kClose,             // the battery drained: the connection simply closes
    };
    struct Case {
        const char* name;
        End end;
        const char* cause;
        const char* logged;
    };
    const char* const announced =
        "The benchmark powered the notebook off at a suspend announcement (battery at 6.4 %), before the battery "
        "threshold. Waiting for this machine to restart";
    const Case cases[] = {
        {"at a suspend announcement", End::kNoteThenClose,
         "The benchmark powered the notebook off at a suspend announcement (battery at 6.4 %)", announced},
        {"at a suspend announcement, note and close in one read", End::kNoteAndCloseTogether,
         "The benchmark powered the notebook off at a suspend announcement (battery at 6.4 %)", announced},
        {"at a suspend announcement, then silence", End::kNoteThenSilence,
         "The benchmark powered the notebook off at a suspend announcement (battery at 6.4 %)", announced},
        {"drained", End::kClose, resultcompletion::kUnexpectedRebootText,
         "The connection to the notebook closed in its battery phase, before the battery threshold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The application log, which this machine's restart ends.
        BufferLog appLog;
        appLog.SetFile(Path("bin") + "/", "applog.txt");
        StartBatteryPolling(60, true);
        // As the notebook's restart before the phase left it.
        State().SetResume(true);
        // A settings step that asked for no restart leaves a loss of the
        // link expected; a silent link never tells one.
        State().SetExpectedDisconnect(c.end == End::kNoteThenSilence);
        for (double percent : {0.2, 0.15, 0.1}) {
            ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
            SendReading(percent);
            clock_->Advance(wxTimeSpan::Minutes(1));
        }
        clock_->Advance(wxTimeSpan::Seconds(-20));
        MessageData note(MessageType::BatteryStatus);
        note.SetBool("poweroff", true);
        note.SetDouble("percent", 0.064);
        note.SetBool("battery", true);
        note.SetBool("plugged", false);
        note.SetInt("status", 0);
        switch (c.end) {
        case End::kNoteThenClose:
            harness_->Send(note);
            harness_->Drop();
            break;
        case End::kNoteAndCloseTogether:
            harness_->SendAndClose(note);
            break;
        case End::kNoteThenSilence:
            harness_->Send(note);
            testsupport::PumpFor(20);
            // Unanswered polls, until the silence is past its limit.
            for (int poll = 0; poll < 5 && timers_->IsRunning(ControllerEventId::BatteryTimer); ++poll) {
                ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
                clock_->Advance(wxTimeSpan::Minutes(1));
            }
            break;
        case End::kClose:
            harness_->Drop();
            break;
        }
        testsupport::PumpFor(50);

        // The controller says so, in its log on the disk too, and waits for
        // its own restart.
        EXPECT_EQ(StateId::Running, controller_->GetStateId());
        EXPECT_TRUE(owner_->done.empty());
        EXPECT_FALSE(timers_->IsRunning(ControllerEventId::BatteryTimer));
        EXPECT_TRUE(m_log.Contains(c.logged));
        EXPECT_TRUE(ReadFile(Path("bin/applog.txt")).Contains(c.logged));
        EXPECT_FALSE(m_log.Contains("unexpectedly lost connection"));
        EXPECT_EQ("Notebook off; restart here", owner_->status.back().GetStatusMessage());
        EXPECT_FALSE(State().GetExpectedDisconnect());

        // The start after the restart finds a run cut short, and records it.
        ControllerState saved;
        ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
        EXPECT_FALSE(saved.GetResume());
        EXPECT_FALSE(saved.GetCompletedRun());
        EXPECT_FALSE(saved.GetExpectedDisconnect());
        suspendpoweroff::Note noted;
        const bool harnessSaidSo = suspendpoweroff::Read(saved.GetTimestamp(), noted);
        EXPECT_EQ(c.end != End::kClose, harnessSaidSo);
        wxString report;
        ASSERT_EQ(resultcompletion::Interrupted::Recorded,
                  resultcompletion::RecordInterruptedRun(saved, *controller_->GetAggregation(), clock_->Now(),
                                                         report, harnessSaidSo ? suspendpoweroff::Describe(noted)
                                                                       : wxString(resultcompletion::kUnexpectedRebootText)));
        const auto results = ReadResults();
        EXPECT_EQ(2014, results->GetErrorCode());
        EXPECT_EQ(wxString(c.cause) +
                      " during the battery run; the battery life is taken to the last battery reading",
                  results->GetErrorMessage());
        EXPECT_DOUBLE_EQ(2.0, results->GetBatteryLife());
        EXPECT_EQ("0,0.20,1,0.15,2,0.10", results->GetBatteryPoints());
        suspendpoweroff::Remove();
    }
}

// The harness's reading at the threshold and the close of its connection
// taken in one read: the reading completes the run first, and the close that
// follows is the notebook's power off at its end, not a battery phase cut
// short. The state saved last asks the start after this machine's restart to
// complete the result.
TEST_F(ControllerTest, ARemoteThresholdReadingAndTheCloseInOneReadCompleteTheRun)
{
    StartBatteryPolling(60, true);
    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    SendReading(0.2);
    clock_->Advance(wxTimeSpan::Minutes(1));
    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    MessageData reading(MessageType::BatteryStatus);
    reading.SetDouble("percent", 0.05);
    reading.SetBool("battery", true);
    harness_->SendAndClose(reading);
    testsupport::PumpFor(50);

    EXPECT_TRUE(State().GetCompletedRun());
    EXPECT_FALSE(m_log.Contains("before the battery threshold")) << m_log.All();
    const StateFileChoice choice = SelectRecentStateFile(true);
    ControllerState saved;
    ASSERT_TRUE(saved.Read(choice.path, true));
    EXPECT_TRUE(saved.GetCompletedRun());
    EXPECT_TRUE(saved.GetResume()) << "the run was recorded as cut short";
    EXPECT_EQ("0,0.20,1,0.05", saved.GetBatteryPoints());
}

// The reboot step asks for a resume; a controller on a second machine is not
// the machine that restarts, and once back in touch with the notebook its
// saved state asks for none, as a local runner's does after its restart: a
// start of its own later is a run cut short.
TEST_F(ControllerTest, ARemoteRunBackInTouchAfterTheNotebooksRestartAsksForNoResume)
{
    Load({kReboot, kCheckpoint});
    State().SetLocal(false);
    State().SetIpAddress("127.0.0.1");
    StartRun();
    ASSERT_TRUE(ReachState(StateId::Reconnect));
    EXPECT_TRUE(State().GetResume());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(1, harness_->Count(MessageType::RequestCheckpoint));
    ControllerState saved;
    ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
    EXPECT_FALSE(saved.GetResume());
}

}  // namespace
