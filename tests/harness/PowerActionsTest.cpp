/*
 * Drives a Harness through its power requests (reboot, power off, checkpoint, sleep and battery
 * status) over an in-process channel from a test controller end. The fixture installs fake power,
 * input blocking and run holds globally before wiring the channel, and removes them in its
 * destructor. Each request is sent from the controller, and the event loop is pumped until the
 * sink records the matching answer type. A derived fixture puts a simulated notebook power over a
 * temporary folder in place of the fake, so that going down shows in files and in a callback.
 */
#include "harness/Harness.h"
#include "harness/LocalMessage.h"
#include "platform/SimulatedBattery.h"
#include "platform/SimulatedPower.h"
#include "tests/harness/HarnessTestSupport.h"
#include "tests/harness/MachineSettingsFakes.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

using namespace harnesstest;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

constexpr int kControllerId = 1001;

// A Harness with its standard actions, joined to a test controller end.
class PowerActionsTest : public ::testing::Test {
protected:
    PowerActionsTest()
    {
        platform::InstallInputBlocker(std::make_unique<FakeInputBlocker>());
        // The raw pointers are kept so tests can set refusals and read counters after ownership
        // moves to the platform.
        auto fake = std::make_unique<FakePower>(BatteryReport(0.5));
        power = fake.get();
        platform::InstallPower(std::move(fake));
        auto fakeHolds = std::make_unique<FakeRunHolds>();
        holds = fakeHolds.get();
        platform::InstallRunHolds(std::move(fakeHolds));
        // The Harness end is bound to `controller`, so the two LocalMessage objects talk to each
        // other directly.
        auto end = std::make_unique<LocalMessage>(&harness, Harness::kTransportEventId, &controller);
        harnessEnd = end.get();
        harness.SetMessage(std::move(end));
        harnessEnd->Connect();
        controller.Connect();
        sink.transport = &controller;
    }
    ~PowerActionsTest() override
    {
        platform::InstallPower(nullptr);
        platform::InstallInputBlocker(nullptr);
        platform::InstallRunHolds(nullptr);
    }

    // Sends the request and returns its answer (of type 0 when none came).
    MessageData Answer(const MessageData& request)
    {
        // Counting answers of this type beforehand makes the wait end only on a new one.
        // PumpFor(20) lets later messages land, and the last answer of that type is returned.
        const int responseType = MessageData::ResponseType(request.GetType());
        const size_t before = sink.CountOfType(responseType);
        // A power action closes the channel after its answer: the controller connects again.
        if (!controller.IsConnected(0))
            controller.Connect();
        EXPECT_TRUE(controller.Send(request, true, 0));
        // On timeout the answer has type 0 and no parameters, so Request reports -100.
        if (!PumpUntil([&] { return sink.CountOfType(responseType) > before; }))
            return MessageData(0);
        PumpFor(20);
        MessageData answer(0);
        for (const MessageData& message : sink.messages)
            if (message.GetType() == responseType)
                answer = message;
        return answer;
    }

    // The "status" of the request's answer (-100 when none came).
    int Request(const MessageData& request)
    {
        // GetInt leaves `status` alone on a missing key, so -100 also means an answer without a
        // status.
        int status = -100;
        Answer(request).GetInt("status", status);
        return status;
    }

    // Declaration order matters: `controller` takes `&sink`, and the harness's end points at
    // `controller`. Destruction in reverse therefore removes the harness first.
    SocketSink sink{kControllerId};
    LocalMessage controller{&sink, kControllerId};
    Harness harness;
    LocalMessage* harnessEnd = nullptr;
    FakePower* power = nullptr;
    FakeRunHolds* holds = nullptr;
};

// The flags are sent as raw text so a test can pass a non-boolean such as "yes".
MessageData RebootRequest(const char* noReboot, const char* debug)
{
    MessageData request(MessageType::RequestReboot);
    request.SetString("noreboot", noReboot);
    request.SetString("debug", debug);
    return request;
}

MessageData SleepRequest(const char* time)
{
    MessageData request(MessageType::RequestSleep);
    // A null time leaves the key out entirely.
    if (time)
        request.SetString("time", time);
    return request;
}

}  // namespace

TEST_F(PowerActionsTest, RebootUnlessBothNoRebootAndDebugAreTrue)
{
    struct Case { const char* noReboot; const char* debug; int reboots; };
    // Only the pair "true"/"true" bypasses the reboot. "yes" is not a boolean, so it reboots like
    // "false".
    const Case cases[] = {{"true", "false", 1}, {"true", "true", 0}, {"yes", "true", 1}, {"false", "true", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("noreboot %s, debug %s", c.noReboot, c.debug));
        testsupport::LogCapture log;
        // The fixture persists across loop iterations, so the counter is reset for each case.
        power->reboots = 0;
        EXPECT_EQ(0, Request(RebootRequest(c.noReboot, c.debug)));
        EXPECT_EQ(c.reboots, power->reboots);
        EXPECT_EQ(c.reboots == 0, log.Contains("ActionReboot::PostWork: bypass reboot..."));
        EXPECT_TRUE(harnessEnd->IsConnected(0)) << "the Harness waits for its controller again";
        EXPECT_FALSE(harness.IsBusy());
    }
}

TEST_F(PowerActionsTest, PowerOffAndCheckpointAnswerStatusZero)
{
    EXPECT_EQ(0, Request(MessageData(MessageType::RequestCheckpoint)));
    EXPECT_EQ(0, power->powerOffs + power->reboots + power->suspends);
    EXPECT_EQ(0, Request(MessageData(MessageType::RequestOff)));
    EXPECT_EQ(1, power->powerOffs);
}

// A promise the machine cannot keep would let the run go on as if it had
// restarted: the answer says why, and the controller stays connected.
TEST_F(PowerActionsTest, ARebootOrPowerOffTheSystemWouldRefuseIsAnsweredWithItsReason)
{
    struct Case { MessageData request; const char* text; };
    const Case cases[] = {
        {RebootRequest("false", "false"), "The machine cannot restart: logind answers \"no\""},
        {MessageData(MessageType::RequestOff), "The machine cannot turn off: logind answers \"no\""},
    };
    // Both refusals answer status 1000 with the action's own prefix followed by this reason.
    power->refusal = "logind answers \"no\"";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.GetType());
        const MessageData answer = Answer(c.request);
        int status = 0;
        wxString text;
        EXPECT_TRUE(answer.GetInt("status", status));
        EXPECT_EQ(1000, status);
        EXPECT_TRUE(answer.GetString("errormessage", text));
        EXPECT_EQ(c.text, text);
        EXPECT_TRUE(controller.IsConnected(0));
        EXPECT_FALSE(harness.IsBusy());
    }
    EXPECT_EQ(0, power->reboots + power->powerOffs);
}

// The answer has gone when logind refuses: the reason waits for the
// controller's next connection, and is told once.
TEST_F(PowerActionsTest, ARebootThatFailsAfterItsAnswerIsToldInTheNextOptionsAnswer)
{
    // The reboot is answered with 0 before it fails. The failure then rides on the next
    // RequestSetOptions answer as "powerfailure", and the second answer no longer carries it.
    power->rebootSucceeds = false;
    EXPECT_EQ(0, Request(RebootRequest("false", "false")));
    EXPECT_EQ(1, power->reboots);
    MessageData options(MessageType::RequestSetOptions);
    options.SetBool("debug", false);
    wxString failure;
    EXPECT_TRUE(Answer(options).GetString("powerfailure", failure));
    EXPECT_EQ("The machine did not restart: refused by the test", failure);
    EXPECT_FALSE(Answer(options).GetString("powerfailure", failure));
}

TEST_F(PowerActionsTest, ASleepWithoutAPositiveTimeIsRefused)
{
    // Absent, zero, negative and non-numeric times all answer status 1 without suspending.
    for (const char* time : {static_cast<const char*>(nullptr), "0", "-5", "soon"}) {
        SCOPED_TRACE(time ? time : "no time");
        testsupport::LogCapture log;
        EXPECT_EQ(1, Request(SleepRequest(time)));
        EXPECT_EQ(0, power->suspends);
        EXPECT_TRUE(log.Contains("the sleep time must be a positive number of seconds"));
    }
}

TEST_F(PowerActionsTest, ASleepSetsTheWakeTimerAndStopsAtTheFirstStepThatFails)
{
    // Every case answers status 0. A failure at the suspend check, the wake timer not being
    // supported, or the wake timer failing stops before the suspend and is only logged.
    struct Case { bool canSuspend; platform::IPower::WakeTimer timer; int suspends; const char* error; };
    const Case cases[] = {
        {true, platform::IPower::WakeTimer::kSet, 1, nullptr},
        {false, platform::IPower::WakeTimer::kSet, 0, "ActionSleep::Sleep: sleep (S3) is not supported on this machine"},
        {true, platform::IPower::WakeTimer::kNotSupported, 0, "Wake from sleep using a timer not is not supported"},
        {true, platform::IPower::WakeTimer::kFailed, 0, "Failed to launch timer to wake from sleep"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        // Counters are reset because the fixture persists across the cases.
        holds->awakeRequests = 0;
        power->suspends = 0;
        power->canSuspend = c.canSuspend;
        power->wakeTimer = c.timer;
        EXPECT_EQ(0, Request(SleepRequest("120")));
        EXPECT_EQ(c.suspends, power->suspends);
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.error)) << c.error;
            EXPECT_TRUE(log.Contains("ActionSleep::PostWork: unable to sleep"));
        } else {
            EXPECT_EQ(120, power->wakeSeconds);
        }
        // After waking, the system and the display are required for the rest of the run.
        EXPECT_EQ(c.error ? 0 : 1, holds->awakeRequests);
        EXPECT_TRUE(harnessEnd->IsConnected(0));
    }
}

// The Harness on the simulated notebook, whose going down is only noted.
class SimulatedNotebookHarnessTest : public PowerActionsTest {
protected:
    // The base constructor runs first, so this replaces the FakePower installed there. These tests
    // go by the files and the callback, not by `power`.
    SimulatedNotebookHarnessTest()
    {
        platform::InstallPower(std::make_unique<platform::SimulatedPower>(
            machine.Path(), platform::SimulatedPower::Clock::Real(), [this] {
                ++wentDown;
                // Records whether the Harness's channel was still open at the moment the machine
                // went down.
                connectedWhenDown = harnessEnd->IsConnected(0);
            }));
    }

    // Writes a battery file with no drain, stamped now. `suspendAt` is the charge threshold
    // written alongside it.
    void Battery(double charge, bool plugged, double suspendAt = 0.05)
    {
        platform::SimulatedBattery battery;
        battery.charge = charge;
        battery.plugged = plugged;
        battery.drainPerMinute = 0.0;
        battery.suspendAt = suspendAt;
        battery.stamp = platform::SimulatedBattery::Now();
        ASSERT_TRUE(battery.Save(platform::SimulatedBattery::FileIn(machine.Path())));
    }
    wxString Read(const char* name) const { return testsupport::TempFolder::Read(machine.File(name)); }

    testsupport::TempFolder machine;
    int wentDown = 0;
    bool connectedWhenDown = true;
};

TEST_F(SimulatedNotebookHarnessTest, ABatteryStatusDuringTheBatteryRunAnswersTheCharge)
{
    // 0.42 comes back as "%f" text, "0.420000". A battery-run status also asks once for the system
    // and the display.
    Battery(0.42, false);
    MessageData request(MessageType::BatteryStatus);
    request.SetBool("batteryrun", true);
    ASSERT_TRUE(controller.Send(request, true, 0));
    ASSERT_TRUE(PumpUntil([&] { return sink.CountOfType(MessageType::BatteryStatus) == 1; }));
    const auto& answer = sink.messages.back().GetParameters();
    EXPECT_EQ(wxString("0"), answer.at("status"));
    EXPECT_EQ(wxString("0.420000"), answer.at("percent"));
    EXPECT_EQ(wxString("false"), answer.at("plugged"));
    EXPECT_EQ(wxString("true"), answer.at("battery"));
    EXPECT_EQ(1, holds->awakeRequests);
}

TEST_F(SimulatedNotebookHarnessTest, ANearlyEmptyBatteryIsPoweredOffWhenTheSystemAnnouncesASuspend)
{
    // A charge of 0.06 lies below the 0.065 threshold, so the announced suspend turns into a
    // power-off, which is written to the "pending" file.
    Battery(0.06, false, 0.065);
    harness.WatchSuspend();
    EXPECT_TRUE(holds->lid) << "the lid switch is held while the harness serves a run";
    ASSERT_TRUE(PumpUntil([&] { return wentDown > 0; }));
    EXPECT_EQ("poweroff\n", Read("pending"));
    EXPECT_TRUE(Read("power.log").EndsWith(" poweroff\n"));
}

TEST_F(SimulatedNotebookHarnessTest, ARebootIsAnsweredThenTheChannelClosesThenTheMachineReboots)
{
    Battery(1.0, true);
    ASSERT_TRUE(controller.Send(RebootRequest("false", "false"), true, 0));
    ASSERT_TRUE(PumpUntil([&] { return wentDown > 0; }));
    EXPECT_FALSE(connectedWhenDown) << "the controller's channel was closed before the machine went down";
    EXPECT_EQ("reboot\n", Read("pending"));
    EXPECT_TRUE(Read("power.log").EndsWith(" reboot\n"));

    // On the wire: the status text and the answer, then the lost connection.
    ASSERT_TRUE(PumpUntil([&] { return sink.CountOfType(0x2001) == 1; }));
    PumpFor(50);
    // The sink records each socket notification in order.
    const std::vector<wxSocketNotify> order = {wxSOCKET_INPUT, wxSOCKET_INPUT, wxSOCKET_LOST};
    EXPECT_EQ(order, sink.kinds);
    EXPECT_EQ(wxString("0"), sink.messages.back().GetParameters().at("status"));
}
