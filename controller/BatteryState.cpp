#include "controller/BatteryState.h"

#include "controller/Aggregation.h"
#include "controller/AggregationItems.h"
#include "controller/ControllerState.h"
#include "controller/Hooks.h"
#include "controller/IController.h"
#include "controller/Prompts.h"
#include "controller/Timers.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "harness/MessageData.h"
#include "platform/TestHold.h"

#include <wx/log.h>

namespace {

// The request to unplug, in the system's language.
wxString UnplugMessage()
{
    return TextInUiLanguage("Please unplug the power supply to start the test",
                            "Bitte ziehen Sie das Netzteil, um den Test zu starten", "请拔出电源线以便启动测试");
}

}  // namespace

int BatteryState::SendBatteryStatusMessage(bool waitForUnplug)
{
    const char* where = "BatteryState::SendBatteryStatusMessage";
    MessageData request(MessageType::RequestGetPowerState);
    request.SetBool("waitforunplug", waitForUnplug);
    wxLogVerbose("%s: Sending Message to get power state", where);
    if (Controller().SendToHarness(request))
        return StateKey::Stay;
    wxLogError("%s: failed to send a request for battery status", where);
    Fail(2006);
    return StateKey::Error;
}

int BatteryState::ProcessMessage()
{
    const char* where = "BatteryState::ProcessMessage";
    if (State().GetStopBenchmark()) {
        wxLogVerbose("%s: the user has cancelled the run", where);
        Fail(2012);
        return StateKey::Error;
    }
    const auto response = State().GetResponse();
    if (!response || !response->IsResponseTo(MessageType::RequestGetPowerState)) {
        Fail(2004);
        return StateKey::Error;
    }
    wxLogVerbose("%s: battery status response from harness", where);
    return ProcessBatteryMessage(*response);
}

int BatteryState::ProcessBatteryMessage(const MessageData& response)
{
    const char* where = "BatteryState::ProcessBatteryMessage";
    bool battery = false;
    bool plugged = false;
    response.GetBool("battery", battery);
    response.GetBool("plugged", plugged);
    if (!battery) {
        if (!State().GetBattery())
            return StateKey::Running;
        wxLogError("Cannot run battery tests without a battery");
        Fail(2013);
        ClosePrompt();
        return StateKey::Error;
    }
    if (!State().GetBattery()) {
        StartBatteryRun();
        return StateKey::Running;
    }
    if (plugged) {
        wxLogVerbose("%s: has a battery and plugged in", where);
        if (Steps().GetCurrentIteration() > 1) {
            wxLogVerbose("%s: AC power has been detected when transitioning from one iteration to the next", where);
            Fail(2016);
            return StateKey::Error;
        }
        const int key = SendBatteryStatusMessage(true);
        if (key == StateKey::Error)
            return key;
        ShowUnplugPrompt();
        return StateKey::Stay;
    }
    wxLogVerbose("%s: has a battery and not plugged in", where);
    IWaitPrompt& prompt = Controller().GetWaitPrompt();
    if (!prompting_ || !prompt.IsShown()) {
        wxLogVerbose("%s: unplug dialog has been closed either because the AC power was not plugged in during the "
                     "first iteration or we've completed the first iteration",
                     where);
        StartBatteryRun();
        return StateKey::Running;
    }
    wxLogVerbose("%s: raise an event to close the unplug dialog", where);
    prompt.Continue();
    return StateKey::Stay;
}

void BatteryState::ShowUnplugPrompt()
{
    IWaitPrompt& prompt = Controller().GetWaitPrompt();
    if (!prompting_) {
        // The site's hook may unplug the machine itself (a switched outlet).
        // The notebook of a remote run is another machine than this one: the
        // hook is told which, so that it does not pull this machine's cord.
        wxArrayString args;
        if (!State().GetLocal()) {
            args.Add("--remote");
            args.Add(State().GetIpAddress());
        }
        int exitCode = 0;
        if (RunAutomationHook("Unplug", exitCode, args))
            wxLogVerbose("%s: unplugn.bat exited with %d exit code", "BatteryState::ProcessBatteryMessage", exitCode);
    }
    const wxString title = wxString::Format("%s %s %s", "Vantreo", GetProductName(), GetVersionString());
    prompt.Show(&Controller(), title, UnplugMessage());
    prompting_ = true;
}

int BatteryState::DialogExit()
{
    // An end that arrives after the prompt was closed for a stop, or after
    // the state was left, is not the user's answer.
    if (!prompting_)
        return StateKey::Stay;
    IWaitPrompt& prompt = Controller().GetWaitPrompt();
    const int result = prompt.GetResult();
    ClosePrompt();
    if (result == DialogResult::Continue) {
        StartBatteryRun();
        return StateKey::Running;
    }
    const char* where = "BatteryState::DialogExit";
    wxLogVerbose("%s: user cancelled from the unplug dialog", where);
    // The harness is still waiting for the unplugging: the halt ends that
    // wait, so that it is free for the next run.
    if (!Controller().SendToHarness(MessageData(MessageType::InterruptHalt)))
        wxLogError("%s: failed to send a halt message data over to the harness", where);
    return StateKey::Cancel;
}

void BatteryState::StartBatteryRun()
{
    const MeasureItem* step = Steps().GetCurrentMeasureItem();
    if (step)
        Controller().StartBatteryTimer(step->GetPollInterval());
    ControllerState& state = State();
    // Battery points and estimates count from the first unplugging of the run.
    if (state.GetStartTimestamp().IsValid())
        return;
    state.SetStartTimestamp(Controller().GetClock().Now());
    // Saved at once: a battery that dies before its first reading leaves a
    // state that tells the next start the battery run had begun.
    if (!state.Save(ControllerState::GetStateFileName()))
        wxLogWarning("%s: failed to save controller state %s", "BatteryState::StartBatteryRun",
                     ControllerState::GetStateFileName());
    platform::HoldForTest("battery-run-started");
}

void BatteryState::ClosePrompt()
{
    if (!prompting_)
        return;
    prompting_ = false;
    Controller().GetWaitPrompt().Close();
}
