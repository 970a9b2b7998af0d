#include "controller/Aggregation.h"
#include "controller/AggregationKeywords.h"
#include "controller/Controller.h"
#include "controller/ControllerState.h"
#include "controller/HeadlessWaitPrompt.h"
#include "controller/ResultsFile.h"
#include "controller/RunningState.h"
#include "controller/StateFileChoice.h"
#include "core/BufferLog.h"
#include "core/ConfigFile.h"
#include "core/KeyFile.h"
#include "core/Utils.h"
#include "core/Xml2Document.h"
#include "platform/FakeSystem.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/controller/ControllerTestSupport.h"
#include "tests/controller/ScriptedRun.h"
#include "tests/support/EventLoop.h"
#include "tests/support/JpegSample.h"
#include "tests/support/LogCapture.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using namespace controllertest;

// The end time a state file was saved with, as written ("%Y-%m-%d %H:%M:%S");
// reading the state would give the end time of the last reading of its
// readings file instead.
wxString SavedEndTime(const wxString& path)
{
    Xml2Document document;
    return document.Load(path, false) ? document.GetNodeContent("/controllerstate/configdata/endtimestamp")
                                      : wxString();
}

TEST_F(ControllerTest, RunsAWholeRunThroughAReboot)
{
    Load({kInitialize, kCheckpoint, kScenario, kReboot, "[", kCheckpoint, kScenario, "]"}, 2);
    StartRun();
    ASSERT_TRUE(ReachState(StateId::Reconnect));
    // Without a reboot the first attempt comes after 5 s.
    EXPECT_EQ(5000, timers_->Interval(ControllerEventId::StateTimer));
    ControllerState saved;
    ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
    EXPECT_TRUE(saved.GetResume());
    EXPECT_EQ(3, saved.GetMeasureItemIndex());
    ASSERT_TRUE(RunToEnd());

    const std::vector<int> states = {StateId::Ready,     StateId::Connected, StateId::Running, StateId::Reconnect,
                                     StateId::Connected, StateId::Running,   StateId::Done};
    EXPECT_EQ(states, owner_->states);
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
    const std::vector<int> requests = {
        MessageType::RequestSetOptions, MessageType::RequestRunScenario, MessageType::RequestCheckpoint,
        MessageType::RequestRunScenario, MessageType::RequestReboot, MessageType::RequestSetOptions,
        MessageType::RequestCheckpoint, MessageType::RequestRunScenario, MessageType::RequestCheckpoint,
        MessageType::RequestRunScenario};
    EXPECT_EQ(requests, harness_->Received());

    // Scores 100 (initialize, not recorded), 110 (iteration 1, replaced by
    // the block's first pass), 120 and 130.
    const auto results = ReadResults();
    EXPECT_TRUE(results->GetValid());
    EXPECT_EQ(0, results->GetErrorCode());
    ASSERT_EQ(2, results->GetIterationItemCount());
    EXPECT_EQ(120.0, results->GetScenarioScore("Office", 1));
    EXPECT_EQ(130.0, results->GetScenarioScore("Office", 2));
    EXPECT_EQ(125.0, results->GetScenarioScore("Office", 0));
    EXPECT_EQ(2, results->GetIterationCount());

    // The scenario requests carry the scripts counted before them.
    const MessageData* last = harness_->Last(MessageType::RequestRunScenario);
    long scriptCount = -1;
    ASSERT_TRUE(last && last->GetLong("scriptcount", scriptCount));
    EXPECT_EQ(4, scriptCount);
    EXPECT_EQ(6, State().GetScriptCount());
    EXPECT_TRUE(State().GetCompletedRun());
    EXPECT_FALSE(timers_->IsRunning(0));
    EXPECT_FALSE(controller_->GetMessage()->IsConnected(0));

    // A debug run logs every scenario's script output.
    const wxString scriptLog = ReadFile(State().GetProjectDir() + "scriptlog.txt");
    EXPECT_EQ(4u, scriptLog.Freq('/') / 2);
    EXPECT_TRUE(scriptLog.StartsWith("// Benchmark: "));
    EXPECT_TRUE(scriptLog.Contains("Scenario: Office, Section: scripts, Iteration: 2, Retry: 0\r\nscript output"));
}

// Whatever failed, the harness is asked for a screen capture when the error
// is its own or a script's; only script errors are retried.
struct ErrorCase {
    const char* name;
    std::function<bool(ScriptedHarness&, MessageData&)> answer;
    int code;
    bool retried;
    bool captured;
};

TEST_F(ControllerTest, RetriesScriptErrorsFromTheLastCheckpointUpToTheLimit)
{
    const ErrorCase cases[] = {
        {"script error",
         [](ScriptedHarness&, MessageData& r) {
             r.SetInt("status", 3000);
             r.SetString("errormessage", "Unknown script error %s%n");
             return true;
         },
         3000, true, true},
        {"script timed out",
         [](ScriptedHarness&, MessageData& r) {
             r.SetInt("status", 3001);
             return true;
         },
         3001, true, true},
        {"script crashed (negative status)",
         [](ScriptedHarness&, MessageData& r) {
             r.SetLong("status", 0xC0000005L);
             return true;
         },
         static_cast<int>(0xC0000005L), true, true},
        {"harness refused the scenario",
         [](ScriptedHarness&, MessageData& r) {
             r.SetInt("status", 1005);
             return true;
         },
         1005, false, true},
        {"answer to another request",
         [](ScriptedHarness&, MessageData& r) {
             r.SetType(MessageType::RequestIdle | MessageType::ResponseBit);
             return true;
         },
         2005, false, false},
        {"connection lost",
         [](ScriptedHarness& h, MessageData&) {
             h.Drop();
             return false;
         },
         2003, false, false},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load({kInitialize, kCheckpoint, kScenario, kIdle}, 1, 2);
        // The first scenario succeeds; every later one fails.
        harness_->Script(MessageType::RequestRunScenario, [](MessageData&) { return true; });
        for (int i = 0; i < 3; ++i)
            harness_->Script(MessageType::RequestRunScenario, [&](MessageData& r) { return c.answer(*harness_, r); });
        StartRun();
        ASSERT_TRUE(RunToEnd());

        const int attempts = c.retried ? 3 : 1;
        EXPECT_EQ(1 + attempts, harness_->Count(MessageType::RequestRunScenario));
        EXPECT_EQ(1, harness_->Count(MessageType::RequestCheckpoint));
        EXPECT_EQ(0, harness_->Count(MessageType::RequestIdle));
        EXPECT_EQ(c.captured ? attempts : 0, harness_->Count(MessageType::RequestScreenCapture));
        EXPECT_EQ(c.retried ? 2 : 0, State().GetRetryCount());
        EXPECT_EQ(StateId::Done, controller_->GetStateId());
        EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
        const auto results = ReadResults();
        EXPECT_EQ(c.code, results->GetErrorCode());
        EXPECT_FALSE(results->GetErrorMessage().empty());
        if (c.captured) {
            wxArrayString images;
            wxDir::GetAllFiles(State().GetProjectDir() + "Errors", &images, "error.jpg");
            EXPECT_EQ(1u, images.size());  // attempts within one minute share the folder
        }
    }
}

TEST_F(ControllerTest, ScriptErrorTextIsLoggedLiterally)
{
    testsupport::LogCapture log;
    Load({kCheckpoint, kScenario});
    harness_->Script(MessageType::RequestRunScenario, [](MessageData& r) {
        r.SetInt("status", 3000);
        r.SetString("errormessage", "broken %s %d %n");
        return true;
    });
    StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(log.Contains("RunningState::ProcessMessage: broken %s %d %n (3000)"));
    EXPECT_EQ("broken %s %d %n", ReadResults()->GetErrorMessage());
}

// A failed step records the same code and text, in its result and its log,
// whether its answer came from the harness beside the controller or over the
// wire from a second machine, whatever "%" its text holds; so does a script
// that a signal ended, whose status is no code the controller knows.
TEST_F(ControllerTest, AFailedStepRecordsTheSameErrorLocallyAndRemotely)
{
    const struct {
        int status;
        const char* text;
    } answers[] = {
        {3104, "disk at 100%"},
        {3104, "50%% of 100%"},
        {3104, "%"},
        {0x40000000 + 9, "Script Encode was ended by signal 9 (Killed)"},
        {-11, "Script Render was ended by signal 11 (Segmentation fault)"},
    };
    for (const bool remote : {false, true}) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(wxString::Format("%s, %s", remote ? "remote" : "local", answer.text));
            TearDown();
            SetUp();
            testsupport::LogCapture log;
            if (remote)
                harness_->SendAsOnTheWire();
            Load({kCheckpoint, kScenario});
            harness_->Script(MessageType::RequestRunScenario, [&answer](MessageData& r) {
                r.SetInt("status", answer.status);
                r.SetString("errormessage", answer.text);
                return true;
            });
            StartRun();
            ASSERT_TRUE(RunToEnd());
            const auto results = ReadResults();
            EXPECT_EQ(answer.status, results->GetErrorCode());
            EXPECT_EQ(answer.text, results->GetErrorMessage());
            EXPECT_TRUE(log.Contains(wxString::Format("RunningState::ProcessMessage: %s (%d)", answer.text,
                                                      answer.status)))
                << log.All();
        }
    }
}

// A run resumed after its restart still expects the disconnect that the
// restart was: a script that a signal ended on battery before the threshold
// is no machine going down, and the run ends with what the harness said.
TEST_F(ControllerTest, AScriptKilledBeforeTheBatteryThresholdIsTheRunsError)
{
    const wxString text = "Script Encode was ended by signal 9 (Killed)";
    Load({kCheckpoint, kScenario});
    State().SetBattery(true);
    State().SetExpectedDisconnect(true);
    harness_->Script(MessageType::RequestRunScenario, [text](MessageData& r) {
        r.SetInt("status", 0x40000000 + 9);
        r.SetString("errormessage", text);
        return true;
    });
    StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(0, timers_->Starts(ControllerEventId::ShutdownTimer));
    const auto results = ReadResults();
    EXPECT_EQ(0x40000000 + 9, results->GetErrorCode());
    EXPECT_EQ(text, results->GetErrorMessage());
}

// An answer that lost its status is no success and no failure of the step:
// the run ends saying what was wrong with it.
TEST_F(ControllerTest, AnAnswerWithoutAStatusEndsTheRunSayingSo)
{
    struct Case {
        const char* name;
        int request;
        const char* status;  // null: none
        const char* message;
    };
    const Case cases[] = {
        {"step, no status", MessageType::RequestRunScenario, nullptr,
         "Invalid response message: the harness's answer of type 8197 carries no status"},
        {"step, status not a number", MessageType::RequestRunScenario, "4abc",
         "Invalid response message: the harness's answer of type 8197 carries the status \"4abc\", not a number"},
        {"options, no status", MessageType::RequestSetOptions, nullptr,
         "Invalid response message: the harness's answer of type 8217 carries no status"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load({kCheckpoint, kScenario});
        harness_->Script(c.request, [&c](MessageData& r) {
            r = MessageData(r.GetType());
            r.SetString("name", "Office");
            if (c.status)
                r.SetString("status", c.status);
            return true;
        });
        StartRun();
        ASSERT_TRUE(RunToEnd());
        const auto results = ReadResults();
        EXPECT_EQ(2004, results->GetErrorCode());
        EXPECT_EQ(c.message, results->GetErrorMessage());
    }
}

TEST_F(ControllerTest, AScreenCaptureThatDoesNotDecodeIsNotSaved)
{
    JpegImage cut;
    cut.jpeg = testsupport::JpegSample(4, 3);
    cut.jpeg.resize(cut.jpeg.size() / 2);
    cut.width = 4;
    cut.height = 3;
    Xml2Document capture;
    capture.FromImage(cut, false);
    Load({kCheckpoint, kScenario});
    harness_->Script(MessageType::RequestRunScenario, [](MessageData& r) {
        r.SetInt("status", 1005);
        return true;
    });
    harness_->Script(MessageType::RequestScreenCapture, [&capture](MessageData& r) {
        r.SetString("image", capture.ToString(false));
        return true;
    });
    testsupport::LogCapture log;
    StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(1, harness_->Count(MessageType::RequestScreenCapture));
    EXPECT_TRUE(log.Contains("XmlDocument::ToImage() error decoding image data"));
    EXPECT_TRUE(log.Contains("ErrorState::ProcessMessage: failed to save error image: "));
    wxArrayString images;
    wxDir::GetAllFiles(State().GetProjectDir() + "Errors", &images, "error.jpg");
    EXPECT_TRUE(images.empty());
    EXPECT_EQ(1005, ReadResults()->GetErrorCode());
    EXPECT_EQ(StateId::Done, controller_->GetStateId());
}

TEST_F(ControllerTest, RetryClearsTheErrorMessageOfTheFailedAttempt)
{
    // A script error is retried; the retry then fails with a controller
    // error, which must be recorded with its own text.
    Load({kCheckpoint, kScenario, "<scenario section=\"scripts\" group=\"on\">Other.xml</scenario>"}, 1, 1);
    harness_->Script(MessageType::RequestRunScenario, [](MessageData& r) {
        r.SetInt("status", 3000);
        r.SetString("errormessage", "first failure");
        return true;
    });
    scenarios_->unreadable.insert("Other.xml");
    StartRun();
    ASSERT_TRUE(RunToEnd());
    const auto results = ReadResults();
    EXPECT_EQ(2001, results->GetErrorCode());
    EXPECT_EQ("Failed to read sceanrio file", results->GetErrorMessage());
}

// Each state of a run ends in Error, then Done, when the user stops it.
struct AbortCase {
    const char* name;
    std::vector<wxString> steps;
    int heldRequest;  // the harness keeps this request until the halt (0: none)
    int stopIn;       // the state the stop comes in
};

TEST_F(ControllerTest, UserStopEndsTheRunInEveryState)
{
    const AbortCase cases[] = {
        {"connected, options outstanding", {kScenario}, MessageType::RequestSetOptions, StateId::Connected},
        {"running, scenario outstanding", {kScenario}, MessageType::RequestRunScenario, StateId::Running},
        {"running, idle answered", {kIdle}, 0, StateId::Running},
        {"reconnecting", {kReboot, kScenario}, 0, StateId::Reconnect},
        {"retry prompt shown", {kCheckpoint, kScenario}, 0, StateId::Error},
    };
    for (const AbortCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load(c.steps, 1, 3);
        if (c.heldRequest)
            harness_->Hold(c.heldRequest);
        if (c.stopIn == StateId::Error) {
            harness_->Script(MessageType::RequestRunScenario, [](MessageData& r) {
                r.SetInt("status", 3000);
                return true;
            });
        }
        StartRun();
        ASSERT_TRUE(ReachState(c.stopIn));
        if (c.stopIn == StateId::Error)
            ASSERT_TRUE(testsupport::PumpUntil([&] { return controller_->GetRetryPrompt().IsShown(); }));
        else
            testsupport::PumpFor(20);
        EXPECT_TRUE(controller_->Abort());
        ASSERT_TRUE(RunToEnd());

        EXPECT_EQ(StateId::Error, owner_->states.end()[-2]);
        EXPECT_EQ(StateId::Done, owner_->states.back());
        EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
        EXPECT_EQ(2012, ReadResults()->GetErrorCode());
        EXPECT_EQ(0, State().GetRetryCount());
        // A second stop after the end changes nothing.
        EXPECT_FALSE(controller_->Abort());
    }
}

TEST_F(ControllerTest, ARequestLostInAnExpectedDisconnectIsSentAgainAfterReconnecting)
{
    Load({"<runsystemconfig/>", kScenario});
    // The harness restarts after answering the settings program; the
    // scenario request that followed the answer is lost with the connection.
    bool dropped = false;
    harness_->Script(MessageType::RequestRunScenario, [&](MessageData&) {
        dropped = true;
        harness_->Drop();
        return false;
    });
    StartRun();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return dropped; }));
    ASSERT_TRUE(ReachState(StateId::Reconnect));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(2, harness_->Count(MessageType::RequestRunScenario));
    EXPECT_EQ(0, ReadResults()->GetErrorCode());
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
}

// The settings program and its restart are one step: a restart in the middle
// of it finds the step to take again, never the one after it.
TEST_F(ControllerTest, ARestartDuringTheSettingsStepTakesTheStepAgain)
{
    Load({"<runsystemconfig/>", kScenario});
    harness_->Script(MessageType::RequestRunSystemConfig, NoAnswerYet);
    StartRun();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return harness_->Count(MessageType::RequestRunSystemConfig) == 1; }));

    ControllerState saved;
    ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
    EXPECT_TRUE(saved.GetResume());
    Aggregation restarted;
    ASSERT_TRUE(restarted.Read(Path("Config/Run.agt"), true));
    restarted.SetIterationCount(1);
    restarted.SetCurrentIteration(saved.GetCurrentIteration());
    restarted.SeekMeasureItem(saved.GetMeasureItemIndex());
    const MeasureItem* next = restarted.NextMeasureItem(saved.GetFirstRun());
    ASSERT_TRUE(next);
    EXPECT_EQ(StepKeyword::RunSystemConfig, next->GetKeyword());
}

// A settings step that needs no restart awaits none: the link to the harness
// lost and found again later in the same boot is no restart that never came.
TEST_F(ControllerTest, ASettingsStepWithoutARestartAwaitsNone)
{
    Load({"<runsystemconfig/>", kCheckpoint, kScenario});
    State().SetNoReboot(false);
    for (int connection = 0; connection < 2; ++connection) {
        harness_->Script(MessageType::RequestSetOptions, [](MessageData& response) {
            response.SetString("bootid", "boot-1");
            return true;
        });
    }
    harness_->Script(MessageType::RequestRunSystemConfig, [](MessageData& response) {
        response.SetBool("restart", false);
        return true;
    });
    harness_->Script(MessageType::RequestRunScenario, [this](MessageData&) {
        harness_->Drop();
        return false;
    });
    StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(2, harness_->Count(MessageType::RequestSetOptions)) << "the link was not found again";
    EXPECT_EQ(2, harness_->Count(MessageType::RequestRunScenario));
    EXPECT_EQ(0, ReadResults()->GetErrorCode()) << ReadResults()->GetErrorMessage();
    ControllerState saved;
    ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
    EXPECT_EQ("", saved.GetRestartFrom());
}

TEST_F(ControllerTest, ASettingsStepThatRestartsAtEachRunEndsTheRun)
{
    Load({"<runsystemconfig/>", kScenario});
    State().SetRetryCount(RunningState::kMaxSettingsRuns);
    StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(0, harness_->Count(MessageType::RequestRunSystemConfig));
    const auto results = ReadResults();
    EXPECT_EQ(1009, results->GetErrorCode());
    EXPECT_TRUE(results->GetErrorMessage().StartsWith("Error in running preflight: ")) << results->GetErrorMessage();
}

TEST_F(ControllerTest, LostConnectionWhileTheRetryPromptIsShownEndsTheRunOnce)
{
    Load({kCheckpoint, kScenario}, 1, 3);
    harness_->Script(MessageType::RequestRunScenario, [](MessageData& r) {
        r.SetInt("status", 3000);
        return true;
    });
    StartRun();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return controller_->GetRetryPrompt().IsShown(); }));
    harness_->Drop();
    ASSERT_TRUE(RunToEnd());
    testsupport::PumpFor(50);
    EXPECT_FALSE(controller_->GetRetryPrompt().IsShown());
    EXPECT_EQ(StateId::Done, controller_->GetStateId());
    EXPECT_EQ(1, static_cast<int>(std::count(owner_->states.begin(), owner_->states.end(), StateId::Done)));
    EXPECT_EQ(1, harness_->Count(MessageType::RequestRunScenario));
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
}

TEST_F(ControllerTest, DoneIsFinal)
{
    Load({kScenario});
    StartRun();
    ASSERT_TRUE(RunToEnd());
    const size_t entered = owner_->states.size();
    controller_->Transition(StateKey::Running);
    controller_->Transition(StateKey::Error);
    EXPECT_EQ(entered, owner_->states.size());
    EXPECT_EQ(StateId::Done, controller_->GetStateId());
}

TEST_F(ControllerTest, AFailedRunEndsWithoutRestartingTheMachine)
{
    Load({kScenario});
    State().SetDebug(false);
    scenarios_->unreadable.insert("Office.xml");
    StartRun();
    ASSERT_TRUE(RunToEnd());
    testsupport::PumpFor(20);
    EXPECT_EQ(0, harness_->Count(MessageType::InterruptHaltAndReboot));
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
    EXPECT_EQ(2001, ReadResults()->GetErrorCode());
    // A start cut short while ending it completes the same result again.
    ControllerState saved;
    ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
    EXPECT_TRUE(saved.GetResume() && saved.GetCompletedRun());
}

// A reboot the machine under test refuses in its answer, or does not carry
// out after it, ends the run with the harness's reason: nothing after the
// reboot step runs, and no result says the run went through.
TEST_F(ControllerTest, ARebootTheMachineDidNotCarryOutEndsTheRunWithItsReason)
{
    struct Case { const char* name; bool refusedInTheAnswer; const char* reason; };
    const Case cases[] = {
        {"refused in the answer", true, "The machine cannot restart: logind answers \"no\" to CanReboot"},
        {"failed after the answer", false, "The machine did not restart: logind refused Reboot: Access denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load({kCheckpoint, kReboot, kScenario});
        const wxString reason = c.reason;
        if (c.refusedInTheAnswer) {
            harness_->Script(MessageType::RequestReboot, [reason](MessageData& response) {
                response.SetInt("status", 1000);
                response.SetString("errormessage", reason);
                return true;
            });
        } else {
            harness_->Script(MessageType::RequestSetOptions, [](MessageData&) { return true; });
            harness_->Script(MessageType::RequestSetOptions, [reason](MessageData& response) {
                response.SetString("powerfailure", reason);
                return true;
            });
        }
        StartRun();
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(0, harness_->Count(MessageType::RequestRunScenario));
        EXPECT_EQ(1, harness_->Count(MessageType::RequestScreenCapture)) << "the harness's error is captured";
        const auto results = ReadResults();
        EXPECT_EQ(1000, results->GetErrorCode());
        EXPECT_EQ(reason, results->GetErrorMessage());
        EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
    }
}

// The harness names the machine's boot at each connection: after a restart
// the run asked for, by its reboot step or by its settings step, the same
// boot means a restart that was accepted and never made, and the run ends
// there instead of claiming a fresh boot for what follows.
TEST_F(ControllerTest, ARestartThatNeverCameEndsTheRun)
{
    struct Case { const char* name; wxString step; int requestType; const char* bootAfter; int error; };
    const Case cases[] = {
        {"reboot step, same boot", kReboot, MessageType::RequestReboot, "boot-1", 1000},
        {"reboot step, restarted", kReboot, MessageType::RequestReboot, "boot-2", 0},
        {"settings step, same boot", "<runsystemconfig/>", MessageType::RequestRunSystemConfig, "boot-1", 1000},
        {"settings step, restarted", "<runsystemconfig/>", MessageType::RequestRunSystemConfig, "boot-2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load({c.step, kScenario});
        State().SetNoReboot(false);
        for (const char* boot : {"boot-1", c.bootAfter}) {
            harness_->Script(MessageType::RequestSetOptions, [boot](MessageData& response) {
                response.SetString("bootid", boot);
                return true;
            });
        }
        // The settings program asked for the restart the harness now makes.
        harness_->Script(MessageType::RequestRunSystemConfig, [](MessageData& response) {
            response.SetBool("restart", true);
            return true;
        });
        StartRun();
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(1, harness_->Count(c.requestType));
        EXPECT_EQ(2, harness_->Count(MessageType::RequestSetOptions)) << "the run waited for the machine";
        const auto results = ReadResults();
        EXPECT_EQ(c.error, results->GetErrorCode());
        if (c.error) {
            EXPECT_EQ(0, harness_->Count(MessageType::RequestRunScenario));
            EXPECT_EQ("The machine did not restart when the run asked it to: it is still in the same boot (boot-1)",
                      results->GetErrorMessage());
        } else {
            EXPECT_EQ(1, harness_->Count(MessageType::RequestRunScenario));
        }
    }
}

// The state saved for the restart names the boot it leaves, so that a start
// after it (another process) can tell too; a bypassed reboot (no reboot, in
// debug mode only) names none.
TEST_F(ControllerTest, TheStateSavedForARestartNamesTheBootItLeaves)
{
    const struct {
        const char* name;
        bool noReboot;
        bool debug;
    } cases[] = {
        {"restarts", false, true},
        {"bypassed", true, true},
        {"no reboot outside debug mode restarts", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool bypassed = c.noReboot && c.debug;
        TearDown();
        SetUp();
        Load({kReboot, kScenario});
        State().SetNoReboot(c.noReboot);
        State().SetDebug(c.debug);
        harness_->Script(MessageType::RequestSetOptions, [](MessageData& response) {
            response.SetString("bootid", "boot-7");
            return true;
        });
        harness_->Script(MessageType::RequestReboot, NoAnswerYet);
        StartRun();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return harness_->Count(MessageType::RequestReboot) == 1; }));
        ControllerState saved;
        ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
        EXPECT_EQ(bypassed ? "" : "boot-7", saved.GetRestartFrom());
    }
}

TEST_F(ControllerTest, ReconnectGivesUpAfterTwoHundredAttempts)
{
    Load({kReboot, kScenario});
    StartRun();
    ASSERT_TRUE(ReachState(StateId::Reconnect));
    // The harness never comes back.
    controller_->SetMessage(new LocalMessage(controller_.get(), ControllerEventId::Socket));
    for (int attempt = 0; attempt < 200; ++attempt)
        ASSERT_TRUE(timers_->Fire(ControllerEventId::StateTimer));
    EXPECT_EQ(StateId::Reconnect, controller_->GetStateId());
    EXPECT_EQ(1000, timers_->Interval(ControllerEventId::StateTimer));
    ASSERT_TRUE(timers_->Fire(ControllerEventId::StateTimer));
    EXPECT_EQ(StateId::Done, controller_->GetStateId());
    EXPECT_EQ(2010, State().GetErrorCode());
}

}  // namespace

namespace {

TEST_F(ControllerTest, HarnessLogRecordsAreLoggedAtTheirLevelsAsText)
{
    testsupport::LogCapture log;
    Load({kIdle});
    StartRun();
    ASSERT_TRUE(ReachState(StateId::Running));
    const struct {
        int type;
        wxLogLevel level;
    } records[] = {{0x8001, wxLOG_Message}, {0x8002, wxLOG_Error}, {0x8003, wxLOG_Warning},
                   {0x8004, wxLOG_Info},    {0x8005, wxLOG_Warning}};
    for (const auto& record : records) {
        MessageData message(record.type);
        message.SetString("msg", wxString::Format("Server: record %x %%s %%n", record.type));
        harness_->Send(message);
    }
    harness_->Send(MessageData(0x8006));
    testsupport::PumpFor(30);
    for (const auto& record : records) {
        const wxString text = wxString::Format("Server: record %x %%s %%n", record.type);
        bool found = false;
        for (const auto& logged : log.Records())
            found = found || (logged.text == text && logged.level == record.level);
        EXPECT_TRUE(found) << text;
    }
    EXPECT_TRUE(log.Contains("Controller::StatusMessage: invalid message type (32774)"));
    EXPECT_EQ(StateId::Running, controller_->GetStateId());
}

TEST_F(ControllerTest, StatusMessagesBecomeStatusEvents)
{
    Load({kIdle});
    StartRun();
    ASSERT_TRUE(ReachState(StateId::Running));
    MessageData status(MessageType::StatusUpdate);
    status.SetBool("statusmessageValid", true);
    status.SetString("statusmessage", "Running Office");
    status.SetBool("progressValid", true);
    status.SetString("progress", "many");
    status.SetBool("batterypercentValid", true);
    status.SetDouble("batterypercent", 0.5);
    status.SetBool("isplugged", true);  // not valid: reported unplugged
    status.SetBool("scenarioValid", false);
    status.SetString("scenario", "ignored");
    harness_->Send(status);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !owner_->status.empty(); }));
    const StatusEvent& event = owner_->status.back();
    EXPECT_TRUE(event.IsStatusMessageValid());
    EXPECT_EQ("Running Office", event.GetStatusMessage());
    EXPECT_TRUE(event.IsProgressValid());
    EXPECT_EQ(-1, event.GetProgress());
    EXPECT_TRUE(event.IsBatteryPercentValid());
    EXPECT_EQ(0.5, event.GetBatteryPercent());
    EXPECT_FALSE(event.IsPlugged());
    EXPECT_FALSE(event.IsScenarioValid());
}

TEST_F(ControllerTest, BatteryReadingsAtTheThresholdAlternateBetweenTheStateFiles)
{
    StartBatteryPolling();
    EXPECT_EQ(30000, timers_->Interval(ControllerEventId::BatteryTimer));
    // The battery step of the next iteration keeps the polling as it runs: an
    // iteration shorter than the interval must not put the reading off.
    const int starts = timers_->Starts(ControllerEventId::BatteryTimer);
    controller_->StartBatteryTimer(30);
    EXPECT_EQ(starts, timers_->Starts(ControllerEventId::BatteryTimer));
    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    EXPECT_TRUE(timers_->IsRunning(ControllerEventId::BatteryTimer));  // restarted after each poll
    EXPECT_EQ(starts + 1, timers_->Starts(ControllerEventId::BatteryTimer));
    // Another interval takes effect at once.
    controller_->StartBatteryTimer(20);
    EXPECT_EQ(20000, timers_->Interval(ControllerEventId::BatteryTimer));
    controller_->StartBatteryTimer(30);
    testsupport::PumpFor(20);
    EXPECT_EQ(1, harness_->Count(MessageType::BatteryStatus));

    const double readings[] = {0.5, 0.07, 0.05};
    for (double percent : readings) {
        clock_->Advance(wxTimeSpan::Minutes(10));
        MessageData reading(MessageType::BatteryStatus);
        reading.SetDouble("percent", percent);
        reading.SetBool("battery", true);
        harness_->Send(reading);
        testsupport::PumpFor(20);
    }
    EXPECT_EQ("10,0.50,20,0.07,30,0.05", State().GetBatteryPoints());
    EXPECT_EQ(0.05, controller_->GetBatteryLevel());
    EXPECT_TRUE(State().GetCompletedRun());
    EXPECT_EQ(clock_->Now().Format("%Y-%m-%d %H:%M:%S"), SavedEndTime(ControllerState::GetBackupStateFileName()));
    EXPECT_EQ((clock_->Now() - wxTimeSpan::Minutes(10)).Format("%Y-%m-%d %H:%M:%S"),
              SavedEndTime(ControllerState::GetStateFileName()));
    EXPECT_EQ(ControllerState::GetStateFileName(), controller_->GetStateFilePath());

    // Once completed, a lost connection is only noted.
    harness_->Drop();
    testsupport::PumpFor(20);
    EXPECT_EQ(StateId::Running, controller_->GetStateId());
}

// A remote notebook whose link goes silent in the battery phase (the socket
// stays open): the loss shows on the display once, at the poll that finds the
// silence past the limit; it is logged with its length once the harness is
// heard again, shown so, and recorded in the result; after the threshold the silence is the
// notebook's power off, and the polling stops with a word on what comes next.
TEST_F(ControllerTest, ARemoteLinkLostInTheBatteryPhaseIsRecordedAndThePowerOffAnnounced)
{
    StartBatteryPolling(60, true);
    // The display's status line: the last status text sent to it.
    auto shown = [&] {
        for (auto event = owner_->status.rbegin(); event != owner_->status.rend(); ++event) {
            if (event->IsStatusMessageValid())
                return event->GetStatusMessage();
        }
        return wxString();
    };
    auto texts = [&] {
        return std::count_if(owner_->status.begin(), owner_->status.end(),
                             [](const StatusEvent& event) { return event.IsStatusMessageValid(); });
    };

    // Answered polls: nothing is lost.
    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    SendReading(0.8);
    clock_->Advance(wxTimeSpan::Minutes(1));
    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    const wxDateTime asked = clock_->Now();
    // Unanswered polls: silence up to three poll intervals is a slow
    // harness, longer the link is down.
    for (int poll = 0; poll < 3; ++poll) {
        clock_->Advance(wxTimeSpan::Minutes(1));
        ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
        EXPECT_FALSE(m_log.Contains("lost"));
        EXPECT_NE("Link lost since " + asked.Format("%H:%M:%S"), shown());
    }
    clock_->Advance(wxTimeSpan::Minutes(1));
    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    EXPECT_TRUE(m_log.Contains("no answer from the harness since " + asked.Format("%Y-%m-%d %H:%M:%S")));
    EXPECT_EQ("Link lost since " + asked.Format("%H:%M:%S"), shown());
    // The next poll finds the loss known already: shown once.
    const auto shownTexts = texts();
    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    EXPECT_EQ(shownTexts, texts());
    clock_->Advance(wxTimeSpan::Seconds(17));
    SendReading(0.6);
    EXPECT_TRUE(m_log.Contains("the connection to the harness was lost for 4 min 17 s"));
    EXPECT_EQ("Link back after 4 min 17 s", shown());
    EXPECT_EQ(StateId::Running, controller_->GetStateId());
    const auto stalled = ReadResults();
    EXPECT_EQ(2003, stalled->GetErrorCode());
    EXPECT_EQ("Lost connection to the harness for 4 min 17 s during the battery phase; its workload stood still "
              "meanwhile",
              stalled->GetErrorMessage());

    // The threshold, then silence: the notebook has powered off.
    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    SendReading(0.05);
    ASSERT_TRUE(State().GetCompletedRun());
    const size_t statuses = owner_->status.size();
    for (int poll = 0; poll < 5; ++poll) {
        ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
        clock_->Advance(wxTimeSpan::Minutes(1));
    }
    EXPECT_TRUE(m_log.Contains("The notebook has powered off at the end of the battery phase. Waiting for this "
                               "machine to restart"));
    EXPECT_FALSE(timers_->IsRunning(ControllerEventId::BatteryTimer));
    EXPECT_FALSE(m_log.Contains("failed to send a request for battery status"));
    ASSERT_EQ(statuses + 1, owner_->status.size());
    EXPECT_EQ("Notebook off; restart here",
              owner_->status.back().GetStatusMessage());
}

// The harness of a local run powers the notebook off at a suspend
// announcement: every reading taken is saved first, although readings are
// otherwise saved once a minute at most, and the log is written out.
TEST_F(ControllerTest, EveryReadingTakenIsSavedBeforeTheNotebookIsPoweredOff)
{
    BufferLog appLog;
    appLog.SetFile(Path("bin") + "/", "applog.txt");
    StartBatteryPolling(20);
    for (double percent : {0.2, 0.15, 0.1}) {
        ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
        SendReading(percent);
        clock_->Advance(wxTimeSpan::Seconds(20));
    }
    const wxDateTime lastReading = clock_->Now() - wxTimeSpan::Seconds(20);
    wxLogMessage("the last line before the power off");
    ControllerState before;
    ASSERT_TRUE(before.Read(ControllerState::GetStateFileName(), true));
    ASSERT_EQ("0,0.20", before.GetBatteryPoints()) << "saved once a minute at most";

    controller_->SaveBeforePowerOff();
    ControllerState saved;
    ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
    EXPECT_EQ("0,0.20,0,0.15,0,0.10", saved.GetBatteryPoints());
    EXPECT_EQ(lastReading.GetTicks(), saved.GetEndTimestamp().GetTicks());
    EXPECT_FALSE(saved.GetResume()) << "the start after the power off finds a run cut short";
    EXPECT_TRUE(ReadFile(Path("bin/applog.txt")).Contains("the last line before the power off"));
}

TEST_F(ControllerTest, AReadingWithoutAKnownChargeIsSkippedNeverTakenForAnEmptyBattery)
{
    testsupport::LogCapture log;
    StartBatteryPolling();
    clock_->Advance(wxTimeSpan::Minutes(10));
    MessageData known(MessageType::BatteryStatus);
    known.SetDouble("percent", 0.5);
    known.SetBool("battery", true);
    harness_->Send(known);
    MessageData unknown(MessageType::BatteryStatus);
    unknown.SetBool("battery", true);
    harness_->Send(unknown);
    testsupport::PumpFor(20);
    EXPECT_EQ("10,0.50", State().GetBatteryPoints());
    EXPECT_EQ(0.5, controller_->GetBatteryLevel());
    EXPECT_FALSE(State().GetCompletedRun());
    EXPECT_TRUE(log.Contains("the battery's charge could not be read; reading skipped"));
}

TEST_F(ControllerTest, DoneStopsTheBatteryPollingAndReportsAFailedSave)
{
    testsupport::LogCapture log;
    Load({kIdle});
    StartRun();
    ASSERT_TRUE(ReachState(StateId::Running));
    controller_->StartBatteryTimer(30);
    // The result file cannot be written: its folder is gone.
    State().SetResultsFileName(Path("missing/Lab.fdr"));
    controller_->Transition(StateKey::Done);
    EXPECT_FALSE(timers_->IsRunning(0));
    EXPECT_TRUE(log.Contains("DoneState::Enter: failed to save results file"));
}

// Which state file a restart resumes from.
struct StateFileCase {
    const char* name;
    int firstEndHour;   // 0: no end time; -1: no file; -2: a file that cannot be verified
    int secondEndHour;
    int firstAgeMinutes;  // how long ago each file was modified
    int secondAgeMinutes;
    int chosen;  // 1, 2, or 0 for none (corrupted)
};

TEST_F(ControllerTest, ChoosesTheStateFileSavedLast)
{
    const StateFileCase cases[] = {
        {"later end time in the first", 17, 16, 5, 1, 1},
        {"later end time in the second", 16, 17, 1, 5, 2},
        {"equal end times, first modified last", 16, 16, 1, 5, 1},
        {"equal end times, second modified last", 16, 16, 5, 1, 2},
        {"equal end times and modification times", 16, 16, 3, 3, 2},
        {"no end times", 0, 0, 1, 5, 1},
        {"end time only in the second", 0, 16, 1, 5, 2},
        {"second not verifiable", 16, -2, 5, 1, 1},
        {"only the second exists", -1, 16, 0, 1, 2},
        {"neither verifiable", -2, -2, 1, 1, 0},
    };
    const wxString paths[] = {ControllerState::GetStateFileName(), ControllerState::GetBackupStateFileName()};
    for (const StateFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int hours[] = {c.firstEndHour, c.secondEndHour};
        const int ages[] = {c.firstAgeMinutes, c.secondAgeMinutes};
        for (int i = 0; i < 2; ++i) {
            wxRemoveFile(paths[i]);
            if (hours[i] == -1)
                continue;
            ControllerState state;
            if (hours[i] > 0)
                state.SetEndTimestamp(wxDateTime(2, wxDateTime::Jan, 2014, hours[i], 0));
            ASSERT_TRUE(state.Save(paths[i]));
            if (hours[i] == -2) {
                wxString text = ReadFile(paths[i]);
                text.Replace("<debug>false</debug>", "<debug>true</debug>");
                WriteFile("bin/" + wxFileName(paths[i]).GetFullName(), text);
            }
            const wxDateTime modified = wxDateTime::Now() - wxTimeSpan::Minutes(ages[i]);
            ASSERT_TRUE(wxFileName(paths[i]).SetTimes(nullptr, &modified, nullptr));
        }
        const StateFileChoice choice = SelectRecentStateFile(true);
        EXPECT_EQ(c.chosen == 0, choice.corrupted);
        EXPECT_EQ(c.chosen == 0 ? wxString() : paths[c.chosen - 1], choice.path);
    }
    wxRemoveFile(paths[0]);
    wxRemoveFile(paths[1]);
    EXPECT_EQ(paths[0], SelectRecentStateFile(true).path);
}

}  // namespace

namespace {

const wxString kBattery = "<battery pollinterval=\"60\"/>";

MessageData Answer(int requestType, long status)
{
    MessageData response(MessageData::ResponseType(requestType));
    response.SetLong("status", status);
    return response;
}

MessageData BatteryReading(double percent, long status = 0)
{
    MessageData reading(MessageType::BatteryStatus);
    reading.SetLong("status", status);
    reading.SetDouble("percent", percent);
    reading.SetBool("plugged", status == 1017);
    reading.SetBool("battery", true);
    return reading;
}

bool WaitsForUnplug(const MessageData* request)
{
    bool wait = false;
    return request && request->GetBool("waitforunplug", wait) && wait;
}

// A user who can press the prompt's Cancel button.
class UserWaitPrompt : public HeadlessWaitPrompt {
public:
    void Cancel() { End(DialogResult::Cancelled); }
};

TEST_F(ControllerTest, BatteryPhaseStartsOnceUnpluggedAndPollsDownToTheThreshold)
{
    BufferLog appLog;
    appLog.SetFile(Path("bin") + "/", "applog.txt");
    const wxString hook = WriteFile("Automation/Unplug", "#!/bin/sh\necho done > \"$BENCHMARK_DIR/bin/unplug.txt\"\nexit 3\n");
    std::filesystem::permissions(hook.utf8_string(), std::filesystem::perms::owner_all);
    Load({"[", kBattery, kCheckpoint, kScenario, "]", kIdle}, 2);
    State().SetBattery(true);
    State().SetBatteryThreshold(0.07);
    harness_->Script(MessageType::RequestGetPowerState, PowerState(true, true));
    harness_->Script(MessageType::RequestGetPowerState, NoAnswerYet);  // waits for the unplugging
    harness_->Script(MessageType::RequestGetPowerState, PowerState(true, false, 0.6));
    harness_->Script(MessageType::RequestRunScenario, [](MessageData&) { return true; });
    harness_->Script(MessageType::RequestRunScenario, NoAnswerYet);
    StartRun();

    // On AC power: the hook runs, the user is asked to unplug and the harness
    // waits for it; nothing is polled yet.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return controller_->GetWaitPrompt().IsShown(); }));
    EXPECT_EQ(StateId::Battery, controller_->GetStateId());
    EXPECT_EQ(2, harness_->Count(MessageType::RequestGetPowerState));
    EXPECT_TRUE(WaitsForUnplug(harness_->Last(MessageType::RequestGetPowerState)));
    EXPECT_TRUE(wxFileExists(Path("bin/unplug.txt")));
    EXPECT_TRUE(m_log.Contains("BatteryState::ProcessBatteryMessage: unplugn.bat exited with 3 exit code"));
    EXPECT_TRUE(m_log.Contains("Vantreo " + GetProductName() + " " + GetVersionString() +
                               ": Please unplug the power supply to start the test"));
    EXPECT_FALSE(timers_->IsRunning(ControllerEventId::BatteryTimer));

    // Unplugged: the battery run starts; the second iteration finds the
    // machine on battery and goes straight on.
    clock_->Advance(wxTimeSpan::Minutes(2));
    const wxDateTime unplugged = clock_->Now();
    MessageData answer = Answer(MessageType::RequestGetPowerState, 0);
    PowerState(true, false)(answer);
    harness_->Send(answer);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return harness_->Count(MessageType::RequestRunScenario) == 2; }));
    EXPECT_FALSE(controller_->GetWaitPrompt().IsShown());
    EXPECT_EQ(3, harness_->Count(MessageType::RequestGetPowerState));
    EXPECT_FALSE(WaitsForUnplug(harness_->Last(MessageType::RequestGetPowerState)));
    EXPECT_EQ(unplugged, State().GetStartTimestamp());
    EXPECT_EQ(60000, timers_->Interval(ControllerEventId::BatteryTimer));
    EXPECT_EQ(60, State().GetBatteryInterval());
    const std::vector<int> states = {StateId::Ready,   StateId::Connected, StateId::Running,
                                     StateId::Battery, StateId::Running,   StateId::Battery,
                                     StateId::Running};
    EXPECT_EQ(states, owner_->states);

    ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
    testsupport::PumpFor(20);
    bool batteryRun = false;
    const MessageData* poll = harness_->Last(MessageType::BatteryStatus);
    ASSERT_TRUE(poll && poll->GetBool("batteryrun", batteryRun));
    EXPECT_TRUE(batteryRun);
    EXPECT_EQ(60000, timers_->Interval(ControllerEventId::BatteryTimer));

    wxLogMessage("before the threshold");
    EXPECT_TRUE(appLog.Buffered().Contains("before the threshold"));
    for (double percent : {0.5, 0.07, 0.05}) {
        clock_->Advance(wxTimeSpan::Minutes(10));
        harness_->Send(BatteryReading(percent));
        testsupport::PumpFor(20);
    }
    // From the threshold on every log line reaches the file at once.
    wxLogMessage("after the threshold");
    EXPECT_TRUE(appLog.Buffered().empty());
    EXPECT_TRUE(ReadFile(Path("bin/applog.txt")).Contains("after the threshold"));
    EXPECT_EQ("0,i,10,0.50,20,0.07,30,0.05", State().GetBatteryPoints());
    EXPECT_TRUE(State().GetCompletedRun());
    EXPECT_GT(SavedEndTime(ControllerState::GetBackupStateFileName()),
              SavedEndTime(ControllerState::GetStateFileName()));

    // The scenario fails as the machine goes down: held back for the
    // shutdown, which never comes.
    MessageData failure = Answer(MessageType::RequestRunScenario, 0x40000001);
    failure.SetString("name", "Office");
    harness_->Send(failure);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return timers_->IsRunning(ControllerEventId::ShutdownTimer); }));
    EXPECT_EQ(StateId::Running, controller_->GetStateId());
    EXPECT_EQ(120000, timers_->Interval(ControllerEventId::ShutdownTimer));
    ASSERT_TRUE(timers_->Fire(ControllerEventId::ShutdownTimer));
    ASSERT_TRUE(RunToEnd());
    // The battery life was measured before the failure: the result keeps it
    // beside the error.
    const auto results = ReadResults();
    EXPECT_EQ(3002, results->GetErrorCode());
    EXPECT_EQ(30.0, results->GetBatteryLife());
    EXPECT_TRUE(results->GetValid());
    EXPECT_EQ("0,i,10,0.50,20,0.07,30,0.05", results->GetBatteryPoints());
    EXPECT_EQ(60, results->GetBatteryInterval());
    EXPECT_FALSE(timers_->IsRunning(0));
}

// The user ends the unplug prompt: either way the harness's wait for the
// unplugging is halted, so that it is free again.
struct PromptEndCase {
    const char* name;
    bool cancel;  // the prompt's Cancel button
    bool stop;    // the user stops the run
    int lastState;
    int outcome;
};

// The notebook of a remote run is another machine: the hook is told which,
// so that it does not pull the cord of the machine it runs on.
TEST_F(ControllerTest, TheUnplugHookOfARemoteRunIsToldTheNotebooksAddress)
{
    const wxString hook = WriteFile("Automation/Unplug", "#!/bin/sh\necho \"$@\" > \"$BENCHMARK_DIR/bin/unplug.txt\"\n");
    std::filesystem::permissions(hook.utf8_string(), std::filesystem::perms::owner_all);
    Load({kBattery, kIdle});
    State().SetLocal(false);
    State().SetIpAddress("10.0.0.5");
    State().SetBattery(true);
    harness_->Script(MessageType::RequestGetPowerState, PowerState(true, true));
    harness_->Script(MessageType::RequestGetPowerState, NoAnswerYet);
    StartRun();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return controller_->GetWaitPrompt().IsShown(); }));
    EXPECT_EQ("--remote 10.0.0.5\n", ReadFile(Path("bin/unplug.txt")));
}

TEST_F(ControllerTest, EndingTheUnplugPromptHaltsTheHarnessWait)
{
    const PromptEndCase cases[] = {
        {"cancel", true, false, StateId::Cancel, RunOutcome::Cancelled},
        {"stop", false, true, StateId::Done, RunOutcome::Completed},
        {"stop while the cancel is on its way", true, true, StateId::Done, RunOutcome::Completed},
    };
    for (const PromptEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto prompt = std::make_unique<UserWaitPrompt>();
        UserWaitPrompt* user = prompt.get();
        controller_->SetWaitPrompt(std::move(prompt));
        Load({kBattery, kIdle});
        State().SetBattery(true);
        harness_->Script(MessageType::RequestGetPowerState, [&](MessageData& response) {
            harness_->Hold(MessageType::RequestGetPowerState);  // the waiting request
            return PowerState(true, true)(response);
        });
        StartRun();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return user->IsShown(); }));
        controller_->StartBatteryTimer(30);
        if (c.cancel)
            user->Cancel();
        if (c.stop) {
            EXPECT_TRUE(controller_->Abort());
        }
        ASSERT_TRUE(RunToEnd());
        testsupport::PumpFor(20);

        EXPECT_EQ(1, harness_->Count(MessageType::InterruptHalt));
        EXPECT_FALSE(user->IsShown());
        EXPECT_FALSE(timers_->IsRunning(0));
        EXPECT_EQ(c.lastState, owner_->states.back());
        EXPECT_EQ(std::vector<int>{c.outcome}, owner_->done);
        EXPECT_EQ(0, harness_->Count(MessageType::RequestIdle));
        // Stopped or cancelled, the result says why the run ended.
        EXPECT_EQ(2012, ReadResults()->GetErrorCode());
        EXPECT_EQ("The benchmark run was cancelled by the user", ReadResults()->GetErrorMessage());
    }
}

// A remote battery phase polled every 2 s whose harness is silent for a
// while: an answer held past the poll interval is a slow harness, a link
// cut for longer than the silence limit is a lost one.
struct SilenceCase {
    const char* name;
    int silentSeconds;
    int error;
};

TEST_F(ControllerTest, OnlySilenceLongerThanTheLimitIsALostLink)
{
    const SilenceCase cases[] = {
        {"one answer held 3 s", 3, 0},
        // Ten polls unanswered, but under the least silence of 30 s.
        {"silent for 20 s", 20, 0},
        {"link cut for 40 s", 40, 2003},
    };
    for (const SilenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartBatteryPolling(2, true);
        ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
        harness_->Send(BatteryReading(0.8));
        testsupport::PumpFor(20);
        for (int second = 1; second <= c.silentSeconds; ++second) {
            clock_->Advance(wxTimeSpan::Seconds(1));
            if (second % 2 == 0) {
                ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
            }
        }
        harness_->Send(BatteryReading(0.7));
        testsupport::PumpFor(20);
        EXPECT_EQ(StateId::Running, controller_->GetStateId());
        EXPECT_EQ(c.error, ReadResults()->GetErrorCode());
        EXPECT_EQ(c.error != 0, m_log.Contains("the connection to the harness was lost for"));
    }
}

// A remote battery phase whose harness is silent for 45 s and then ends the
// run with an error of its own: the stalled scenario's late time-out, or a
// battery that went away meanwhile. The result keeps the lost link.
TEST_F(ControllerTest, ALostLinkStaysInTheResultWhenALaterErrorEndsTheRun)
{
    struct Case {
        const char* name;
        std::vector<wxString> steps;
        MessageData late;
        const char* then;
    };
    MessageData timedOut = Answer(MessageType::RequestRunScenario, 3001);
    timedOut.SetString("name", "Office");
    timedOut.SetString("errormessage", "Scenario exceeded timeout");
    MessageData removed = BatteryReading(0.6, 1016);
    removed.SetString("errormessage", "Error while obtaining the battery status: a battery went away");
    const Case cases[] = {
        {"late scenario time-out", {kScenario}, timedOut, "; then error 3001: Scenario exceeded timeout"},
        {"battery removed", {kIdle}, removed,
         "; then error 1016: Error while obtaining the battery status: a battery went away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        harness_->Script(MessageType::RequestRunScenario, NoAnswerYet);
        StartBatteryPolling(2, true, c.steps);
        ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
        harness_->Send(BatteryReading(0.8));
        testsupport::PumpFor(20);
        for (int second = 1; second <= 45; ++second) {
            clock_->Advance(wxTimeSpan::Seconds(1));
            if (second % 2 == 0) {
                ASSERT_TRUE(timers_->Fire(ControllerEventId::BatteryTimer));
            }
        }
        harness_->Send(c.late);
        ASSERT_TRUE(RunToEnd());
        const auto results = ReadResults();
        EXPECT_EQ(2003, results->GetErrorCode());
        EXPECT_EQ(wxString("Lost connection to the harness for 43 s during the battery phase; its workload stood "
                           "still meanwhile") + c.then,
                  results->GetErrorMessage());
    }
}

TEST_F(ControllerTest, AcPowerDuringTheBatteryRunEndsItAtTheNextIteration)
{
    Load({"[", kBattery, kScenario, "]"}, 2);
    State().SetBattery(true);
    harness_->Script(MessageType::RequestGetPowerState, PowerState(true, false, 0.8));
    harness_->Script(MessageType::RequestGetPowerState, PowerState(true, true, 0.8));
    harness_->Script(MessageType::RequestRunScenario, NoAnswerYet);
    StartRun();
    // Already on battery: no prompt, no wait, the polling starts at once.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return harness_->Count(MessageType::RequestRunScenario) == 1; }));
    EXPECT_EQ(1, harness_->Count(MessageType::RequestGetPowerState));
    EXPECT_FALSE(controller_->GetWaitPrompt().IsShown());
    EXPECT_TRUE(timers_->IsRunning(ControllerEventId::BatteryTimer));
    EXPECT_TRUE(State().GetStartTimestamp().IsValid());

    // The harness sees AC power: the polling stops and the run goes on.
    harness_->Send(BatteryReading(0.8, 1017));
    testsupport::PumpFor(20);
    EXPECT_EQ(1017, State().GetErrorCode());
    EXPECT_FALSE(timers_->IsRunning(ControllerEventId::BatteryTimer));
    EXPECT_EQ(StateId::Running, controller_->GetStateId());

    MessageData scenario = Answer(MessageType::RequestRunScenario, 0);
    scenario.SetString("name", "Office");
    harness_->Send(scenario);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(2, harness_->Count(MessageType::RequestGetPowerState));
    EXPECT_FALSE(WaitsForUnplug(harness_->Last(MessageType::RequestGetPowerState)));
    EXPECT_EQ(1, harness_->Count(MessageType::RequestRunScenario));
    EXPECT_EQ(2016, ReadResults()->GetErrorCode());
}

TEST_F(ControllerTest, BatteryFailureWhileTheRunIdlesEndsTheRunWithItsCode)
{
    // On battery, the run idles (no answer awaited) while the polling runs.
    for (const long status : {1016L, 1017L}) {
        SCOPED_TRACE(status);
        TearDown();
        SetUp();
        Load({kBattery, kIdle});
        State().SetBattery(true);
        harness_->Script(MessageType::RequestGetPowerState, PowerState(true, false, 0.8));
        StartRun();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return harness_->Count(MessageType::RequestIdle) == 1; }));
        testsupport::PumpFor(20);
        ASSERT_FALSE(controller_->IsRequestOutstanding());

        harness_->Send(BatteryReading(0.5, status));
        ASSERT_TRUE(RunToEnd());
        EXPECT_FALSE(timers_->IsRunning(ControllerEventId::BatteryTimer));
        const auto results = ReadResults();
        EXPECT_EQ(status, results->GetErrorCode());
        EXPECT_FALSE(results->GetErrorMessage().empty());
        EXPECT_EQ(StateId::Error, owner_->states.end()[-2]);
    }
}

TEST_F(ControllerTest, StopFromAStateChangeHandlerEndsTheRunWithoutEnteringTwice)
{
    Load({kCheckpoint, kScenario});
    // The application stops the run from its handler of a state change, as
    // the Running state is announced; the recording goes on after it.
    bool stopped = false;
    owner_->Bind(StateChangedEventType, [&](StateChangedEvent& event) {
        if (event.GetState() == StateId::Running && !stopped) {
            stopped = true;
            EXPECT_TRUE(controller_->Abort());
        }
        event.Skip();
    });
    StartRun();
    ASSERT_TRUE(RunToEnd());
    testsupport::PumpFor(20);

    const std::vector<int> states = {StateId::Ready, StateId::Connected, StateId::Running, StateId::Error,
                                     StateId::Done};
    EXPECT_EQ(states, owner_->states);
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
    // The Running state was announced but never entered: nothing was sent.
    EXPECT_EQ(0, harness_->Count(MessageType::RequestCheckpoint));
    EXPECT_EQ(1, harness_->Count(MessageType::InterruptHalt));
    EXPECT_EQ(2012, ReadResults()->GetErrorCode());
}

// The Running state's timer, fired by the test while the state is current.
struct RunningTimerCase {
    const char* name;
    int timerState;
    std::vector<wxString> steps;
    int resentType;  // sent a second time, 0: none
    int endsIn;      // state after the timer
    int errorCode;   // of the result when the run ends: the last answer failed with it, or (2005) there is none
};

TEST_F(ControllerTest, RunningStateTimerResendsTheStepOrProcessesTheLastAnswerAgain)
{
    const RunningTimerCase cases[] = {
        {"timer state 1: the step under the cursor again", 1, {kIdle}, MessageType::RequestIdle, StateId::Running, 0},
        {"timer state 0: the idle answer again", 0, {kIdle}, 0, StateId::Running, 0},
        {"timer state 2: the failed answer again", 2, {kIdle}, 0, StateId::Done, 1005},
        {"timer state 0 without any answer", 0, {kIdle}, 0, StateId::Done, 2005},
    };
    for (const RunningTimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load(c.steps);
        StartRun();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return harness_->Count(MessageType::RequestIdle) == 1; }));
        testsupport::PumpFor(20);
        ASSERT_EQ(StateId::Running, controller_->GetStateId());
        if (c.errorCode == 2005) {
            State().SetResponse(nullptr);
        } else if (c.errorCode != 0) {
            // A later answer that failed stands as the last response.
            MessageData failed = Answer(MessageType::RequestIdle, c.errorCode);
            State().SetResponse(std::make_shared<const MessageData>(failed));
        }
        State().SetTimerState(c.timerState);

        IState* running = controller_->GetCurrentState();
        const auto timer = controller_->GetTimerSource().CreateTimer(
            ControllerEventId::StateTimer, [&] { controller_->OnStateTimer(*running); });
        timer->Start(1000);
        ASSERT_TRUE(timers_->Fire(ControllerEventId::StateTimer));
        if (c.endsIn == StateId::Done) {
            ASSERT_TRUE(RunToEnd());
        }
        testsupport::PumpFor(20);

        EXPECT_EQ(c.resentType ? 2 : 1, harness_->Count(MessageType::RequestIdle));
        EXPECT_EQ(c.endsIn, controller_->GetStateId());
        if (c.endsIn == StateId::Done) {
            EXPECT_EQ(c.errorCode, ReadResults()->GetErrorCode());
        }
        if (c.resentType) {
            EXPECT_EQ(0, State().GetTimerState());
        }
    }
}

// A machine without a battery, or a run that does not ask for the battery.
struct NoBatteryCase {
    const char* name;
    bool batteryRun;
    bool hasBattery;
    int errorCode;  // 0: the run goes on past the battery step
    bool polled;
};

TEST_F(ControllerTest, BatteryStepWithoutABatteryOrABatteryRun)
{
    const NoBatteryCase cases[] = {
        {"battery run without a battery", true, false, 2013, false},
        {"no battery run, no battery", false, false, 0, false},
        {"no battery run on a notebook on AC", false, true, 0, true},
    };
    for (const NoBatteryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load({kBattery, kIdle});
        State().SetBattery(c.batteryRun);
        harness_->Script(MessageType::RequestGetPowerState, PowerState(c.hasBattery, true, c.hasBattery ? 0.9 : 0));
        StartRun();
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return harness_->Count(MessageType::RequestIdle) == 1 || !owner_->done.empty(); }));
        testsupport::PumpFor(20);
        EXPECT_EQ(1, harness_->Count(MessageType::RequestGetPowerState));
        EXPECT_FALSE(controller_->GetWaitPrompt().IsShown());
        EXPECT_EQ(c.polled, timers_->IsRunning(ControllerEventId::BatteryTimer));
        if (c.errorCode) {
            EXPECT_EQ(StateId::Done, controller_->GetStateId());
            EXPECT_EQ(c.errorCode, ReadResults()->GetErrorCode());
            EXPECT_TRUE(m_log.Contains("Cannot run battery tests without a battery"));
        } else {
            EXPECT_EQ(StateId::Running, controller_->GetStateId());
        }
    }
}

TEST_F(ControllerTest, UnplugPromptSpeaksTheSystemLanguage)
{
    const struct {
        int language;
        const char* message;
    } cases[] = {
        {platform::kLanguageGerman, "Bitte ziehen Sie das Netzteil, um den Test zu starten"},
        {platform::kLanguageChinese, "请拔出电源线以便启动测试"},
        {platform::kLanguageEnglish, "Please unplug the power supply to start the test"},
        {1036, "Please unplug the power supply to start the test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        TearDown();
        SetUp();
        auto system = std::make_unique<platform::FakeSystem>();
        system->language = c.language;
        platform::InstallSystem(std::move(system));
        Load({kBattery, kIdle});
        State().SetBattery(true);
        harness_->Script(MessageType::RequestGetPowerState, PowerState(true, true));
        harness_->Script(MessageType::RequestGetPowerState, NoAnswerYet);
        StartRun();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return controller_->GetWaitPrompt().IsShown(); }));
        EXPECT_TRUE(m_log.Contains(wxString::FromUTF8(c.message)));
        platform::InstallSystem(nullptr);
    }
}

}  // namespace
