/*
 * Exercises the harness Action base classes through small subclasses and through ActionFactory.
 * Tests build actions, start and halt them, then count the completion events posted to a
 * CompletionSink or the status events caught by a StatusSink. Completions, and status posted from
 * worker threads, arrive as queued wx events, so most tests pump the event loop with PumpUntil or
 * PumpFor before checking counts. The fixture installs a fake input blocker for each test and
 * clears it afterwards, so tests can see that Start and Halt leave input unblocked.
 */
#include "harness/Action.h"
#include "harness/ActionFactory.h"
#include "harness/ActionThread.h"
#include "core/StatusEvent.h"
#include "tests/harness/HarnessTestSupport.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/thread.h>

#include <random>
#include <thread>

using namespace harnesstest;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

constexpr int kEventId = 7;

class ActionTest : public ::testing::Test {
protected:
    // Each test gets a fresh FakeInputBlocker, so a Block(true) left over from one test cannot
    // carry into the next; TearDown clears the installed blocker again.
    void SetUp() override { platform::InstallInputBlocker(std::make_unique<FakeInputBlocker>()); }
    void TearDown() override { platform::InstallInputBlocker(nullptr); }

    // Receives the completions posted with kEventId; tests read its completion count and the type
    // and identity of the last completion.
    CompletionSink sink{kEventId};
};

// Records the status events it receives and on which thread.
class StatusSink : public wxEvtHandler {
public:
    StatusSink()
    {
        // The handler runs on whichever thread processes the event, so allOnMainThread turns false
        // for good once any status event is handled off the GUI thread.
        Bind(StatusEventType, [this](StatusEvent& event) {
            events.push_back(event);
            allOnMainThread = allOnMainThread && wxThread::IsMain();
        });
    }
    std::vector<StatusEvent> events;
    bool allOnMainThread = true;
};

// A minimal ActionNormal whose ReadOptions copies the request's name string, so the factory test
// can see that options were read; DoWork does nothing.
class OptionsProbe : public ActionNormal {
public:
    OptionsProbe(wxEvtHandler* handler, int eventId, int type) : ActionNormal(handler, eventId, type) {}
    void ReadOptions(const MessageData& request) override { request.GetString("name", name); }
    void DoWork() override {}
    wxString name;
};

class BusyTextAction : public ActionNormal {
public:
    // Passes 0x1006 as its type and 0 as its event id; the busy text starts in the constructor, so
    // status events begin without Start being called.
    BusyTextAction(wxEvtHandler* handler, int firstDelayMs) : ActionNormal(handler, 0, 0x1006)
    {
        StartBusyText("Integrity Check", firstDelayMs);
    }
    void DoWork() override {}
};

// Counts what the deferred base asks of it.
class DeferredProbe : public ActionDeferred {
public:
    explicit DeferredProbe(wxEvtHandler* handler) : ActionDeferred(handler, kEventId, 0x1009) {}
    void DoWork() override { ++worked; }
    int worked = 0;
    // haltedWork and timerStops count the calls the deferred base makes to HaltWork and
    // StopTimers.
    int haltedWork = 0;
    int timerStops = 0;

protected:
    void HaltWork() override { ++haltedWork; }
    void StopTimers() override { ++timerStops; }
};

TEST_F(ActionTest, FactoryIgnoresTypesOutsideItsTableWithoutALogLine)
{
    testsupport::LogCapture log;
    // Type 0, the set-options request, 0x1021 and the halt interrupt all lie outside the default
    // table, and each must yield nullptr.
    for (int type : {0, MessageType::RequestSetOptions, 0x1021, MessageType::InterruptHalt})
        EXPECT_EQ(ActionFactory(MessageData(type), &sink, kEventId, false), nullptr) << type;
    EXPECT_EQ(CountAtOrAbove(log, wxLOG_Info), 0u);
}

TEST_F(ActionTest, FactoryRejectsAnActionWithoutTypeAndLogsIt)
{
    ActionTable table;
    // The creator builds an OptionsProbe with type 0, which the factory rejects even though the
    // table holds an entry for 0x1004.
    table.Add(0x1004, [](wxEvtHandler* handler, int id, bool) { return std::make_unique<OptionsProbe>(handler, id, 0); });
    testsupport::LogCapture log;
    EXPECT_EQ(ActionFactory(MessageData(0x1004), &sink, kEventId, false, table), nullptr);
    // 4100 is the request type 0x1004 written in decimal.
    EXPECT_TRUE(Logged(log, "generated Action with invalid message type, message number: 4100", wxLOG_Error));
}

TEST_F(ActionTest, FactoryReadsOptionsAndHandsOnDebug)
{
    ActionTable table;
    table.Add(0x1004, [](wxEvtHandler* handler, int id, bool) { return std::make_unique<OptionsProbe>(handler, id, 0x1004); });
    MessageData request(0x1004);
    request.SetString("name", "idle");
    // The final true is the debug flag, which the factory passes on to the action.
    std::unique_ptr<Action> action = ActionFactory(request, &sink, kEventId, true, table);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(static_cast<OptionsProbe&>(*action).name, "idle");
    EXPECT_TRUE(action->IsDebug());
    EXPECT_EQ(action->GetType(), 0x1004);
}

TEST_F(ActionTest, GetVersionAnswersTheProductVersion)
{
    std::unique_ptr<Action> action = ActionFactory(MessageData(MessageType::RequestGetVersion), &sink, kEventId, false);
    ASSERT_NE(action, nullptr);
    // The response is written right after Start, without pumping, so the version must already be
    // in place when Start returns.
    action->Start();
    MessageData response(MessageData::ResponseType(action->GetType()));
    action->WriteResponse(response);
    wxString version;
    int status = -1;
    EXPECT_TRUE(response.GetString("version", version));
    EXPECT_EQ(version, "1.5.3.72");
    EXPECT_TRUE(response.GetInt("status", status));
    EXPECT_EQ(status, 0);
}

TEST_F(ActionTest, ResponseCarriesTheErrorTextOnlyForAPositiveStatus)
{
    struct Case { int status; bool setStatus; const char* text; bool hasError; int expected; };
    const Case cases[] = {
        {0, false, "", false, -1},            // never set
        {0, true, "ignored", false, 0},       // success keeps quiet about its text
        {1017, true, "AC power", true, 1017},
    };
    for (const Case& c : cases) {
        OptionsProbe action(&sink, kEventId, 0x1004);
        if (c.setStatus)
            action.SetStatus(c.status);
        action.SetErrorMessage(c.text);
        MessageData response(0x2004);
        action.WriteResponse(response);
        int status = 0;
        wxString text;
        EXPECT_TRUE(response.GetInt("status", status));
        EXPECT_EQ(status, c.expected);
        // errormessage is present only when the written status is positive; GetString's result
        // tells whether the key exists at all.
        EXPECT_EQ(response.GetString("errormessage", text), c.hasError) << c.expected;
        if (c.hasError) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST_F(ActionTest, NormalActionWorksInStartAndPostsItsCompletion)
{
    // Input is blocked first, which shows that Start unblocks it again once the work is done.
    platform::InputBlocker().Block(true);
    OptionsProbe action(&sink, kEventId, 0x1004);
    action.Start();
    EXPECT_EQ(sink.completions, 0) << "the completion travels as a posted event";
    EXPECT_FALSE(platform::InputBlocker().IsBlocked());
    ASSERT_TRUE(PumpUntil([&] { return sink.completions == 1; }));
    EXPECT_EQ(sink.lastType, 0x1004);
    // The completion carries the action's type and identity, which lets the receiver match it to
    // its action.
    EXPECT_EQ(sink.lastIdentity, action.GetIdentity());

    platform::InputBlocker().Block(true);
    // Halting a normal action that has already finished still marks it halted and unblocks input.
    action.Halt();
    EXPECT_TRUE(action.IsHalted());
    EXPECT_FALSE(platform::InputBlocker().IsBlocked());
}

TEST_F(ActionTest, DeferredActionCompletesOnlyOnceWhicheverEndComesFirst)
{
    {
        DeferredProbe action(&sink);
        action.Start();
        EXPECT_EQ(action.worked, 1);
        EXPECT_FALSE(action.IsFinished()) << "Start only begins the work";
        // The second Done is ignored. The late Halt then finds the action finished, so HaltWork is
        // not called and the action does not count as halted, while StopTimers ran once at the
        // finish.
        action.Done();
        action.Done();
        action.Halt();  // a late halt finds the action finished
        EXPECT_EQ(action.haltedWork, 0);
        EXPECT_FALSE(action.IsHalted());
        EXPECT_EQ(action.timerStops, 1);
    }
    {
        DeferredProbe action(&sink);
        action.Start();
        // Here the halt comes first: HaltWork runs once and finishes the action, and the later
        // Done and Halt change nothing, so StopTimers still ran only once.
        action.Halt();
        action.Done();  // a late timer tick or process end
        action.Halt();
        EXPECT_EQ(action.haltedWork, 1);
        EXPECT_EQ(action.timerStops, 1);
        EXPECT_TRUE(action.IsFinished());
    }
    // Each action posted exactly one completion, so after pumping the sink holds two, even though
    // both actions are already destroyed.
    PumpFor(50);
    EXPECT_EQ(sink.completions, 2);
}

TEST_F(ActionTest, IdentitiesDifferBetweenActions)
{
    OptionsProbe first(&sink, kEventId, 0x1004);
    OptionsProbe second(&sink, kEventId, 0x1004);
    // Two actions with the same type and handler still get distinct identities.
    EXPECT_NE(first.GetIdentity(), second.GetIdentity());
}

TEST_F(ActionTest, StatusIsProcessedAtOnceOnTheGuiThreadAndPostedFromWorkers)
{
    StatusSink statusSink;
    OptionsProbe action(&statusSink, 0, 0x1004);
    // Posted from the GUI thread, the battery status is processed before the call returns; it
    // carries percent and plugged but no progress.
    action.PostBattery(0.5, false);
    ASSERT_EQ(statusSink.events.size(), 1u);
    EXPECT_TRUE(statusSink.events[0].IsBatteryPercentValid());
    EXPECT_TRUE(statusSink.events[0].IsPluggedValid());
    EXPECT_FALSE(statusSink.events[0].IsProgressValid());

    // From a worker thread the three posts are queued; join makes sure all three were made before
    // the check that none has arrived yet.
    std::thread worker([&] {
        action.PostProgress(42);
        action.PostScenario("Office");
        action.PostStatusMessage("busy");
    });
    worker.join();
    EXPECT_EQ(statusSink.events.size(), 1u) << "worker events wait for the GUI thread";
    // Pumping delivers them in the order they were posted, each one on the main thread.
    ASSERT_TRUE(PumpUntil([&] { return statusSink.events.size() == 4; }));
    EXPECT_TRUE(statusSink.allOnMainThread);
    EXPECT_EQ(statusSink.events[1].GetProgress(), 42);
    EXPECT_EQ(statusSink.events[2].GetScenario(), "Office");
    EXPECT_EQ(statusSink.events[3].GetStatusMessage(), "busy");
}

TEST_F(ActionTest, BusyTextCyclesItsFullStops)
{
    StatusSink statusSink;
    // The first text comes after 50 ms. The message then gains one full stop per event up to three
    // and starts over, so six events cover one full cycle plus the restart.
    BusyTextAction action(&statusSink, 50);
    ASSERT_TRUE(PumpUntil([&] { return statusSink.events.size() >= 6; }));
    const char* expected[] = {"Integrity Check", "Integrity Check.", "Integrity Check..", "Integrity Check...",
                              "Integrity Check", "Integrity Check."};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(statusSink.events[i].GetStatusMessage(), expected[i]) << i;
}

TEST_F(ActionTest, ThreadActionCompletesOnceWhenItsWorkEnds)
{
    ShortThreadAction action(&sink, kEventId);
    action.Start();
    // The worker's end arrives as a queued event, so the completion only shows up after pumping.
    ASSERT_TRUE(PumpUntil([&] { return sink.completions == 1; }));
    action.Halt();  // the worker has ended: nothing to wait for
    PumpFor(50);
    // A Halt after completion posts no second completion, and the status stays 0.
    EXPECT_EQ(sink.completions, 1);
    EXPECT_EQ(action.GetStatus(), 0);
}

TEST_F(ActionTest, HaltingAThreadActionWhoseWorkerEndedStillCompletesOnce)
{
    ShortThreadAction action(&sink, kEventId);
    action.Start();
    wxMilliSleep(20);  // the worker ends, its end waits in the queue
    // Halt is called twice while the worker's end is still queued; exactly one completion must
    // come, from either the halt or the queued end, never from both.
    action.Halt();
    action.Halt();
    ASSERT_TRUE(PumpUntil([&] { return sink.completions == 1; }));
    PumpFor(50);
    EXPECT_EQ(sink.completions, 1);
}

TEST_F(ActionTest, ThreadActionHaltedAtRandomMomentsCompletesExactlyOnce)
{
    // A fixed seed makes the halt timings repeat from run to run.
    std::mt19937 random(20140);
    std::uniform_int_distribution<int> delayMs(0, 5);
    for (int iteration = 0; iteration < 200; ++iteration) {
        CompletionSink completions(kEventId);
        auto action = std::make_unique<LongAction>(&completions, kEventId);
        action->Start();
        // Odd iterations let the loop run during the delay, while even ones sleep so that events
        // pile up in the queue; delays of 0 to 5 ms halt the worker at varying points.
        if (iteration % 2)
            PumpFor(delayMs(random));
        else
            wxMilliSleep(delayMs(random));
        action->Halt();
        // Halt must leave input unblocked at whatever stage the worker reached.
        EXPECT_FALSE(platform::InputBlocker().IsBlocked());
        // On iterations 0, 3, 6 and so on no completion count is checked; the one-millisecond pump
        // only delivers whatever the destroyed action left queued.
        if (iteration % 3 == 0) {
            // Deleted with its worker's end still queued: nothing may touch it later.
            action.reset();
            PumpFor(1);
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return completions.completions == 1; })) << iteration;
        // One more pump catches any second completion that would arrive late.
        PumpFor(1);
        EXPECT_EQ(completions.completions, 1) << iteration;
    }
}

}  // namespace
