/*
 * Drives a Harness end to end. It is joined to a test controller through an in-process
 * LocalMessage pair, with a fake power supply, a fake input blocker, and a table of test actions
 * added to the standard ones. Tests send MessageData through the controller end and pump the event
 * loop until the SocketSink has gathered the answers and status updates. Then they check statuses,
 * parameters and counts. The fakes are installed before the Harness is built and removed only
 * after it has been destroyed, so the Harness never runs without them.
 */
#include "harness/Harness.h"
#include "core/Xml2Schema.h"
#include "harness/ActionFactory.h"
#include "harness/LocalMessage.h"
#include "tests/harness/HarnessTestSupport.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace harnesstest;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

// The controller end and its sink share this id, so the sink sees the controller's traffic.
constexpr int kControllerId = 1001;
// A standard request type whose entry the fixture sets to an InstantAction, added after the
// standard table so that each request of this type gets the test action.
constexpr int kInstantType = MessageType::RequestCleanPrefetchFolder;
constexpr int kLongResponse = 0x2004;

// A Harness joined to a test controller end through an in-process pair, with
// a fake power supply and a table of test actions besides the real ones.
class HarnessTest : public ::testing::Test {
protected:
    HarnessTest()
    {
        // Installed before the Harness exists, so any action it starts blocks and unblocks the
        // fake, which the tests read through platform::InputBlocker().
        platform::InstallInputBlocker(std::make_unique<FakeInputBlocker>());
        InstallPower(BatteryReport(0.5));
        actions = ActionTable::Standard();
        actions.Add<LongAction>(LongAction::kType);
        for (int type : {kInstantType, MessageType::RequestSleep})
            actions.Add(type, [type](wxEvtHandler* handler, int id, bool) {
                return std::make_unique<InstantAction>(handler, id, type);
            });
        harness = std::make_unique<Harness>();
        harness->SetActions(actions);
        // The Harness's end delivers its events to the Harness under kTransportEventId, and its
        // peer is the controller end. harnessEnd keeps a raw pointer because ownership moves into
        // the Harness on the next line.
        auto end = std::make_unique<LocalMessage>(harness.get(), Harness::kTransportEventId, &controller);
        harnessEnd = end.get();
        harness->SetMessage(std::move(end));
        harnessEnd->Connect();
        controller.Connect();
        // The sink sends through the controller end, which closes the loop between the two sides.
        sink.transport = &controller;
    }

    ~HarnessTest() override
    {
        // The Harness goes first, so a running action is halted, and the input blocker released,
        // while the fakes are still installed.
        harness.reset();
        platform::InstallPower(nullptr);
        platform::InstallInputBlocker(nullptr);
    }

    FakePower& InstallPower(const platform::PowerReport& report, bool powerOffSucceeds = true)
    {
        auto fake = std::make_unique<FakePower>(report, powerOffSucceeds);
        // power always points at the latest fake, so tests that install a new report read the
        // counters of the one the Harness now uses.
        power = fake.get();
        platform::InstallPower(std::move(fake));
        return *power;
    }

    // post is passed on unchanged; several tests alternate it to cover both ways a message can be
    // delivered.
    void Send(const MessageData& message, bool post = true) { ASSERT_TRUE(controller.Send(message, post, 0)); }

    // The answer of the given type once it has arrived, else null.
    const MessageData* Await(int type, size_t count = 1)
    {
        // count allows waiting for the nth answer of a type. The search runs from the newest
        // message, so after several answers the most recent one is returned.
        if (!PumpUntil([&] { return sink.CountOfType(type) >= count; }))
            return nullptr;
        for (auto it = sink.messages.rbegin(); it != sink.messages.rend(); ++it)
            if (it->GetType() == type)
                return &*it;
        return nullptr;
    }

    // Starts the long test action and waits until its worker reports progress.
    // An action answered before its worker ended (a failure at a suspend
    // announcement) finishes first, and its last reports may still arrive:
    // only the harness being busy again tells that the new one started.
    void StartLongAction()
    {
        ASSERT_TRUE(PumpUntil([&] { return !harness->IsBusy(); }));
        // Counting before the send means only progress reported after this request proves that the
        // long action's worker is running.
        const size_t before = sink.CountOfType(MessageType::StatusUpdate);
        Send(MessageData(LongAction::kType));
        ASSERT_TRUE(PumpUntil(
            [&] { return harness->IsBusy() && sink.CountOfType(MessageType::StatusUpdate) > before; }));
    }

    static int IntOf(const MessageData* message, const char* key)
    {
        // -100 is a value no answer uses, so a null message or a missing key can never pass for a
        // status such as 0 or 1016.
        int value = -100;
        if (message)
            message->GetInt(key, value);
        return value;
    }

    SocketSink sink{kControllerId};
    LocalMessage controller{&sink, kControllerId};
    ActionTable actions;
    std::unique_ptr<Harness> harness;
    LocalMessage* harnessEnd = nullptr;
    FakePower* power = nullptr;
};

TEST_F(HarnessTest, AnswersOptionsAndVersionRequests)
{
    MessageData options(MessageType::RequestSetOptions);
    options.SetBool("debug", false);
    Send(options);
    const MessageData* answer = Await(0x2019);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(IntOf(answer, "status"), 0);
    // The machine's boot, by which a controller tells whether it restarted.
    wxString boot;
    EXPECT_TRUE(answer->GetString("bootid", boot));
    EXPECT_EQ(boot, power->bootId);
    // Exactly two parameters, the status and bootid, so the answer carries nothing else.
    EXPECT_EQ(answer->GetParameters().size(), 2u);

    Send(MessageData(MessageType::RequestGetVersion));
    const MessageData* version = Await(0x2016);
    ASSERT_NE(version, nullptr);
    wxString text;
    EXPECT_TRUE(version->GetString("version", text));
    EXPECT_EQ(text, "1.5.3.72");
    EXPECT_EQ(IntOf(version, "status"), 0);
    EXPECT_FALSE(harness->IsBusy());
}

TEST_F(HarnessTest, ASecondRequestWhileOneRunsIsRefusedWithoutAnswer)
{
    testsupport::LogCapture log;
    // The version action is done inside its start, but the Harness stays busy
    // until its completion event has been answered.
    Send(MessageData(MessageType::RequestGetVersion), false);
    Send(MessageData(MessageType::RequestGetVersion), false);
    ASSERT_NE(Await(0x2016), nullptr);
    // This gives a second answer time to arrive; a count of one then shows that the refused
    // request got none.
    PumpFor(30);
    EXPECT_EQ(sink.CountOfType(0x2016), 1u);
    EXPECT_TRUE(Logged(log, "Harness::Start: Cannot run request while another is already in progress", wxLOG_Error));
    EXPECT_TRUE(Logged(log, "Harness::ProcessRequestMessage: could not start action", wxLOG_Error));

    StartLongAction();
    // While the long action runs, this request is refused too; the version count still being one
    // after the halt shows that it was never answered later.
    Send(MessageData(MessageType::RequestGetVersion));
    PumpFor(30);
    EXPECT_TRUE(harness->IsBusy());
    Send(MessageData(MessageType::InterruptHalt));
    const MessageData* response = Await(kLongResponse);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(IntOf(response, "status"), 0);
    EXPECT_EQ(sink.CountOfType(0x2016), 1u);
    EXPECT_FALSE(harness->IsBusy());
}

TEST_F(HarnessTest, SetOptionsAnswersWhetherAnyOptionWasABoolean)
{
    // The cases set "verbose", which may change wxLog's process-wide verbose flag, so it is put
    // back after the loop.
    const bool verbose = wxLog::GetVerbose();
    struct Case { std::vector<std::pair<const char*, const char*>> keys; int status; };
    // Status 1 when no option parsed as a boolean ("yes", or no options at all), otherwise 0; in
    // the last case both options count.
    const Case cases[] = {
        {{{"debug", "yes"}}, 1}, {{}, 1}, {{{"debug", "false"}}, 0}, {{{"verbose", "false"}}, 0},
        {{{"debug", "true"}, {"verbose", "1"}}, 0},
    };
    for (const Case& c : cases) {
        // Clearing makes Await return this case's answer and not the one from the previous case.
        sink.messages.clear();
        MessageData options(MessageType::RequestSetOptions);
        for (const auto& [key, value] : c.keys)
            options.SetString(key, value);
        Send(options);
        EXPECT_EQ(IntOf(Await(0x2019), "status"), c.status);
    }
    wxLog::SetVerbose(verbose);
}

TEST_F(HarnessTest, OptionsAreAnsweredWhileAnActionRunsWithoutDisturbingIt)
{
    StartLongAction();
    Send(MessageData(MessageType::RequestSetOptions));
    ASSERT_NE(Await(0x2019), nullptr);
    EXPECT_TRUE(harness->IsBusy());
    EXPECT_EQ(sink.CountOfType(kLongResponse), 0u);
    // Halting here ends the long action, so its answer arrives and the Harness is idle before the
    // fixture is destroyed.
    harness->HaltCurrent();
    ASSERT_NE(Await(kLongResponse), nullptr);
}

TEST_F(HarnessTest, InterruptsWithoutARunningActionAreNotAnswered)
{
    testsupport::LogCapture log;
    Send(MessageData(MessageType::InterruptHalt));
    PumpFor(30);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(power->reboots, 0);

    Send(MessageData(MessageType::InterruptHaltAndReboot));
    PumpFor(30);
    EXPECT_TRUE(sink.messages.empty());
    // A halt-and-reboot with nothing running still reboots the machine once, though it answers
    // nothing.
    EXPECT_EQ(power->reboots, 1);

    Send(MessageData(0x4003));
    PumpFor(30);
    EXPECT_TRUE(Logged(log, "Called with invalid interrupt message type", wxLOG_Error));
}

TEST_F(HarnessTest, MessagesThatAreNoRequestsAreDropped)
{
    testsupport::LogCapture log;
    // None of these is a request the Harness answers; 0x1021 is 4129 in decimal, the id that the
    // ActionFactory message names.
    for (int type : {0, 0x2016, MessageType::StatusUpdate, 0x8001, 0x20002, 0x1021})
        Send(MessageData(type));
    PumpFor(50);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(Logged(log, "Harness::ProcessMessage: Called with invalid message type", wxLOG_Error));
    EXPECT_TRUE(Logged(log, "Harness::ProcessBatteryMessage: Called with invalid battery message type", wxLOG_Error));
    EXPECT_TRUE(Logged(log, "ActionFactory failed to create action for id 4129", wxLOG_Error));
}

TEST_F(HarnessTest, BatteryStatusAnswers)
{
    platform::PowerReport unreadable;
    platform::PowerReport onAcWithoutLineStatus = BatteryReport(0.9, 255);
    onAcWithoutLineStatus.onAc = true;
    platform::PowerReport chargeUnknown = BatteryReport(0.0);
    chargeUnknown.batteries[0].chargeKnown = false;
    struct Case { platform::PowerReport report; const char* batteryRun; int status; bool plugged; };
    // 1017 marks AC power seen while a battery run was requested, and 1016 a report that cannot be
    // read. A "batteryrun" that is not a boolean is treated as no battery run, so AC power is then
    // no error.
    const Case cases[] = {
        {BatteryReport(0.5, 0), "true", 0, false},
        {BatteryReport(0.5, 1), "false", 0, true},
        {BatteryReport(0.5, 1), "true", 1017, true},
        {BatteryReport(0.5, 1), "yes", 0, true},  // not a boolean: no battery run
        {onAcWithoutLineStatus, "true", 1017, true},
        {unreadable, "false", 1016, false},
        {chargeUnknown, "true", 0, false},  // no "percent": an unknown charge is no reading
    };
    for (const Case& c : cases) {
        InstallPower(c.report);
        sink.messages.clear();
        MessageData request(MessageType::BatteryStatus);
        request.SetString("batteryrun", c.batteryRun);
        Send(request);
        const MessageData* answer = Await(MessageType::BatteryStatus);
        ASSERT_NE(answer, nullptr);
        // plugged starts as the opposite of the expected value, so the check passes only if the
        // answer really carried "plugged".
        bool plugged = !c.plugged;
        bool battery = false;
        double percent = -1;
        EXPECT_EQ(IntOf(answer, "status"), c.status);
        EXPECT_TRUE(answer->GetBool("plugged", plugged) && answer->GetBool("battery", battery));
        // "percent" must be present exactly when the report has a level; the chargeUnknown case
        // shows that an unknown charge gives no level.
        EXPECT_EQ(answer->GetDouble("percent", percent), c.report.Level().has_value());
        EXPECT_EQ(plugged, c.plugged);
        EXPECT_EQ(battery, c.report.HasBattery());
        EXPECT_DOUBLE_EQ(percent, c.report.Level().value_or(-1));
        // No action runs here, so the answer is the only message; a status update or a response
        // would make the count larger.
        EXPECT_EQ(sink.messages.size(), 1u) << "only the answer goes out";
    }
}

TEST_F(HarnessTest, BatteryProblemsHaltTheRunningActionWithTheirError)
{
    struct Case { platform::PowerReport report; int status; const char* text; };
    const Case cases[] = {
        {BatteryReport(0.5, 1), 1017, "Error - detected AC power during battery run"},
        {platform::PowerReport(), 1016, "Error while obtaining the battery status"},
    };
    for (const Case& c : cases) {
        sink.messages.clear();
        // Each case starts the action on a healthy battery, then swaps in the faulty report, so
        // the fault is found while the action runs.
        InstallPower(BatteryReport(0.5));
        StartLongAction();
        InstallPower(c.report);
        MessageData request(MessageType::BatteryStatus);
        request.SetBool("batteryrun", true);
        Send(request);
        EXPECT_EQ(IntOf(Await(MessageType::BatteryStatus), "status"), c.status);
        const MessageData* response = Await(kLongResponse);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(IntOf(response, "status"), c.status);
        wxString text;
        EXPECT_TRUE(response->GetString("errormessage", text));
        EXPECT_EQ(text, c.text);
        // The halted action must have released the input blocker.
        EXPECT_FALSE(platform::InputBlocker().IsBlocked());
    }
}

// Two batteries when the battery phase began, one now: the level would
// measure another machine, so the answer says so with 1016 and the reason,
// and a running action is halted with them; with none running (the run
// idles between requests) the answer alone carries the reason.
TEST_F(HarnessTest, ABatteryThatGoesAwayInTheBatteryPhaseFailsSayingWhy)
{
    const wxString reason = "Error while obtaining the battery status: the machine had 2 batteries when the battery "
                            "phase began and has 1 now; its battery level no longer measures the same batteries";
    for (const bool actionRuns : {true, false}) {
        SCOPED_TRACE(actionRuns ? "an action runs" : "no action runs");
        platform::PowerReport two = BatteryReport(0.4);
        // A second battery is added to the report. The first battery-run request, still seeing
        // two, begins the battery phase and is answered with 0; the next one sees a single
        // battery.
        two.batteries.push_back({3.0, 100.0, 100.0});
        InstallPower(two);
        if (actionRuns)
            StartLongAction();
        MessageData request(MessageType::BatteryStatus);
        request.SetBool("batteryrun", true);
        sink.messages.clear();
        Send(request);
        EXPECT_EQ(IntOf(Await(MessageType::BatteryStatus), "status"), 0);

        sink.messages.clear();
        InstallPower(BatteryReport(0.4));
        Send(request);
        const MessageData* answer = Await(MessageType::BatteryStatus);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(IntOf(answer, "status"), 1016);
        double percent = 0.0;
        EXPECT_FALSE(answer->GetDouble("percent", percent));
        wxString text;
        EXPECT_TRUE(answer->GetString("errormessage", text));
        EXPECT_EQ(reason, text);
        if (actionRuns) {
            const MessageData* response = Await(kLongResponse);
            ASSERT_NE(response, nullptr);
            EXPECT_EQ(IntOf(response, "status"), 1016);
            text.clear();
            EXPECT_TRUE(response->GetString("errormessage", text));
            EXPECT_EQ(reason, text);
            // Waiting until the Harness is idle keeps the halted action's late events out of the
            // following options request.
            ASSERT_TRUE(PumpUntil([&] { return !harness->IsBusy(); }));
        }
        // The next phase begins with the controller's next options.
        Send(MessageData(MessageType::RequestSetOptions));
        ASSERT_NE(Await(MessageData::ResponseType(MessageType::RequestSetOptions)), nullptr);
    }
}

TEST_F(HarnessTest, SuspendFailsTheRunUnlessTheBatteryIsNearlyEmpty)
{
    struct Case { platform::PowerReport report; bool powerOffSucceeds; int powerOffs; };
    platform::PowerReport chargeUnknown = BatteryReport(0.0);
    chargeUnknown.batteries[0].chargeKnown = false;
    // 0.07 does not count as nearly empty, while 0.069 in the next test does, so the cut lies
    // between them; 0.05 tries to power off, and when that is refused the run still fails with
    // 1018.
    const Case cases[] = {
        {BatteryReport(0.07), true, 0},
        {platform::PowerReport(), true, 0},  // no battery
        {chargeUnknown, true, 0},            // not taken for an empty one
        {BatteryReport(0.05), false, 1},     // the power-off was refused
    };
    for (const Case& c : cases) {
        sink.messages.clear();
        StartLongAction();
        // The report is swapped after the action has started, so only the check made at the
        // announcement sees it.
        InstallPower(c.report, c.powerOffSucceeds);
        harness->OnSuspendAnnounced();
        const MessageData* response = Await(kLongResponse);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(IntOf(response, "status"), 1018);
        wxString text;
        EXPECT_TRUE(response->GetString("errormessage", text));
        EXPECT_EQ(text, "Error - system went to sleep during battery run");
        EXPECT_EQ(power->powerOffs, c.powerOffs);
    }
}

TEST_F(HarnessTest, SuspendWithANearlyEmptyBatteryPowersOffAndIgnoresLaterCompletions)
{
    StartLongAction();
    InstallPower(BatteryReport(0.069));
    harness->OnSuspendAnnounced();
    EXPECT_EQ(power->powerOffs, 1);
    EXPECT_FALSE(platform::InputBlocker().IsBlocked()) << "the action was halted";
    // The controller learns why the link goes, before it goes.
    const MessageData* note = Await(MessageType::BatteryStatus);
    ASSERT_NE(note, nullptr);
    bool powerOff = false;
    double percent = 0.0;
    EXPECT_TRUE(note->GetBool("poweroff", powerOff) && powerOff);
    EXPECT_TRUE(note->GetDouble("percent", percent));
    EXPECT_DOUBLE_EQ(0.069, percent);
    PumpFor(100);
    // After the power-off, the halted action's completion is ignored: no answer goes out, and the
    // Harness stays busy.
    EXPECT_EQ(sink.CountOfType(kLongResponse), 0u);
    EXPECT_TRUE(harness->IsBusy());
}

// Before the power off at a suspend announcement the runner of a local run
// saves what it has not saved yet, and writes the log, on the GUI thread,
// whichever thread heard the announcement; the lines logged on that thread,
// and on any other (an action's worker), are in the log by then. A GUI
// thread that does not come to it in time does not hold the power off up
// (the system waits only a few seconds).
TEST_F(HarnessTest, TheRunSavesOnTheGuiThreadBeforeTheSuspendsPowerOff)
{
    testsupport::LogCapture log;
    // Atomics, because the callback's values are read by the test thread while a watch thread may
    // be calling OnSuspendAnnounced.
    std::atomic<int> saves{0};
    std::atomic<int> powerOffsAtSave{-1};
    std::atomic<bool> onGuiThread{false};
    std::atomic<bool> loggedAtSave{false};
    std::atomic<bool> workerLoggedAtSave{false};
    const wxString workerLine = "a line of the action's worker";
    harness->SetBeforePowerOff([&] {
        ++saves;
        powerOffsAtSave = power->powerOffs.load();
        onGuiThread = wxThread::IsMain();
        loggedAtSave = log.Contains("Harness::OnSuspendAnnounced: shutting down the system");
        workerLoggedAtSave = log.Contains(workerLine);
    });
    const struct {
        const char* name;
        bool watchThread;  // heard on a thread of its own, as logind's watch hears it
        bool guiThreadComes;
    } cases[] = {
        {"heard on the GUI thread", false, true},
        {"heard on a watch thread", true, true},
        {"the GUI thread does not come to it", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallPower(BatteryReport(0.069));
        saves = 0;
        powerOffsAtSave = -1;
        onGuiThread = false;
        loggedAtSave = false;
        workerLoggedAtSave = false;
        log.Clear();
        // Logged just before the announcement: it waits in wxLog's queue,
        // as nothing lets the GUI thread idle in between.
        std::thread([&] { wxLogMessage("%s", workerLine); }).join();
        if (!c.watchThread) {
            harness->OnSuspendAnnounced();
        } else {
            std::thread watch([&] { harness->OnSuspendAnnounced(); });
            if (c.guiThreadComes) {
                // Pumping lets the GUI thread run the save that the watch thread asked for;
                // without pumping (the last case), OnSuspendAnnounced must stop waiting and power
                // off without saving.
                EXPECT_TRUE(PumpUntil([&] { return power->powerOffs == 1; }));
            }
            watch.join();
        }
        EXPECT_EQ(1, power->powerOffs);
        if (c.guiThreadComes) {
            EXPECT_EQ(1, saves);
            EXPECT_EQ(0, powerOffsAtSave) << "saved before the power off";
            EXPECT_TRUE(onGuiThread);
            EXPECT_TRUE(loggedAtSave) << log.All();
            EXPECT_TRUE(workerLoggedAtSave) << log.All();
        } else {
            EXPECT_EQ(0, saves);
        }
        // Pending events run before the next case resets its counters.
        PumpFor(50);
    }
}

TEST_F(HarnessTest, SuspendWithoutAnActionAnswersNothing)
{
    InstallPower(platform::PowerReport());
    harness->OnSuspendAnnounced();
    PumpFor(30);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(HarnessTest, StatusEventsOfTheActionReachTheControllerBeforeItsAnswer)
{
    Send(MessageData(kInstantType));
    ASSERT_NE(Await(0x2017), nullptr);
    // Exactly two messages: the action's status event first, then its answer.
    ASSERT_EQ(sink.messages.size(), 2u);
    const MessageData& status = sink.messages[0];
    ASSERT_TRUE(status.IsStatus());
    EXPECT_EQ(status.GetParameters().size(), 12u);
    wxString scenario;
    EXPECT_TRUE(status.GetString("scenario", scenario));
    EXPECT_EQ(scenario, "Office");
    for (const char* flag : {"scenarioValid", "statusmessageValid", "progressValid", "projectValid",
                             "batterypercentValid", "ispluggedValid"}) {
        bool valid = false;
        EXPECT_TRUE(status.GetBool(flag, valid)) << flag;
        // Of the six flags, only scenarioValid is true, which matches the single field the instant
        // action fills in.
        EXPECT_EQ(valid, wxString(flag) == "scenarioValid") << flag;
    }

    StartLongAction();  // its worker reports progress through posted events
    const MessageData& progress = sink.messages.back();
    bool valid = false;
    int value = 0;
    EXPECT_TRUE(progress.GetBool("progressValid", valid) && valid);
    EXPECT_TRUE(progress.GetInt("progress", value) && value > 0);
    harness->HaltCurrent();
    ASSERT_NE(Await(kLongResponse), nullptr);
}

TEST_F(HarnessTest, CompletionsOfActionsThatAreNotCurrentAreIgnored)
{
    auto stale = [&] {
        // The event names LongAction's type but carries -1 as its extra long, which the test
        // expects to match no action the Harness has started.
        auto* event = new wxThreadEvent(ActionDoneEventType, Harness::kActionEventId);
        event->SetInt(LongAction::kType);
        event->SetExtraLong(-1);
        harness->QueueEvent(event);
    };
    stale();  // no action at all
    PumpFor(20);
    StartLongAction();
    stale();  // another action's completion
    PumpFor(50);
    EXPECT_EQ(sink.CountOfType(kLongResponse), 0u);
    EXPECT_TRUE(harness->IsBusy());
    harness->HaltCurrent();
    ASSERT_NE(Await(kLongResponse), nullptr);
}

TEST_F(HarnessTest, APowerActionIsAnsweredBeforeTheChannelClosesAndTheHarnessWaitsAgain)
{
    // postWorks is a static counter, so it is reset before the request whose work it counts.
    InstantAction::postWorks = 0;
    Send(MessageData(MessageType::RequestSleep));
    ASSERT_TRUE(PumpUntil([&] { return !sink.kinds.empty() && sink.kinds.back() == wxSOCKET_LOST; }));
    ASSERT_EQ(sink.CountOfType(0x2003), 1u);
    // end()[-2] is the event just before the lost notice, which must be the input that carried the
    // answer.
    EXPECT_EQ(sink.kinds.end()[-2], wxSOCKET_INPUT) << "the answer came before the lost notice";
    EXPECT_EQ(InstantAction::postWorks, 1);
    // Only the controller end is closed; the Harness's end stays connected and takes the
    // controller again after Connect.
    EXPECT_TRUE(harnessEnd->IsConnected(0));
    EXPECT_FALSE(controller.IsConnected(0));

    ASSERT_TRUE(controller.Connect());
    Send(MessageData(MessageType::RequestGetVersion));
    EXPECT_NE(Await(0x2016), nullptr);
}

TEST_F(HarnessTest, AnswersAgainAfterTheControllerClosedAndReconnected)
{
    controller.Close(0);
    PumpFor(20);  // the Harness hears of it and waits for the controller again
    ASSERT_TRUE(controller.Connect());
    Send(MessageData(MessageType::RequestGetVersion));
    EXPECT_NE(Await(0x2016), nullptr);
}

TEST_F(HarnessTest, DestructionForgetsTheSchemaFolders)
{
    wxString benchmarkDir;
    const bool hadBenchmarkDir = wxGetEnv("BENCHMARK_DIR", &benchmarkDir);
    wxSetEnv("BENCHMARK_DIR", "/first");
    // Freeing the cached search path makes the next GetSearchPath build it from the current
    // BENCHMARK_DIR.
    Xml2Schema::FreeSearchPath();
    ASSERT_TRUE(Xml2Schema::GetSearchPath()[0].StartsWith("/first/"));
    harness.reset();
    wxSetEnv("BENCHMARK_DIR", "/second");
    // The path built with "/first" would still be cached if destroying the Harness did not free
    // it, so finding "/second" shows that it did.
    EXPECT_TRUE(Xml2Schema::GetSearchPath()[0].StartsWith("/second/")) << Xml2Schema::GetSearchPath()[0];
    if (hadBenchmarkDir)
        wxSetEnv("BENCHMARK_DIR", benchmarkDir);
    else
        wxUnsetEnv("BENCHMARK_DIR");
    // Freed again, so the path cached from "/second" does not carry over into later tests.
    Xml2Schema::FreeSearchPath();
}

TEST_F(HarnessTest, AFailedSendIsLoggedAsAnError)
{
    // With the controller end closed, the status event cannot be sent, and OnStatus logs the
    // failure.
    controller.Close(0);  // the Harness's end is closed until it handles the lost notice
    testsupport::LogCapture log;
    StatusEvent event;
    event.SetProgress(1);
    harness->ProcessEvent(event);
    EXPECT_TRUE(Logged(log, "Harness::OnStatus: unable to send message 65536 to the controller", wxLOG_Error));
    PumpFor(20);
}

TEST_F(HarnessTest, LongActionHaltedAtRandomMomentsIsAnsweredExactlyOnceEachTime)
{
    // A fixed seed makes the random halting delays repeat on every run.
    std::mt19937 random(2014);
    std::uniform_int_distribution<int> delayMs(0, 5);
    constexpr size_t kIterations = 200;
    for (size_t i = 1; i <= kIterations; ++i) {
        // Both the request and the halt alternate between the two delivery modes, i % 2 and i % 3,
        // so all four pairings occur; the halt comes after 0 to 5 ms of pumping, sometimes before
        // the action has really started.
        Send(MessageData(LongAction::kType), i % 2 == 0);
        PumpFor(delayMs(random));
        Send(MessageData(MessageType::InterruptHalt), i % 3 == 0);
        ASSERT_TRUE(PumpUntil([&] { return sink.CountOfType(kLongResponse) >= i; })) << i;
        EXPECT_FALSE(platform::InputBlocker().IsBlocked()) << i;
    }
    PumpFor(50);
    // After the extra pumping, the count must equal the number of iterations, not just reach it,
    // which shows that no halted action was answered twice.
    EXPECT_EQ(sink.CountOfType(kLongResponse), kIterations);
    EXPECT_FALSE(harness->IsBusy());
}

TEST_F(HarnessTest, DestroyingTheHarnessHaltsItsRunningAction)
{
    StartLongAction();
    harness.reset();
    EXPECT_FALSE(platform::InputBlocker().IsBlocked());
    // The Harness owned its end, so once the Harness is destroyed the controller has no peer and
    // the send fails.
    EXPECT_FALSE(controller.Send(MessageData(MessageType::RequestGetVersion), true, 0)) << "its end is gone";
    PumpFor(20);
}

}  // namespace
