#include "harness/ActionGetPowerState.h"

#include "harness/BatteryInfo.h"
#include "platform/MachineSettings.h"

#include <wx/log.h>

ActionGetPowerState::ActionGetPowerState(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageType::RequestGetPowerState)
{
    Bind(wxEVT_TIMER, &ActionGetPowerState::OnTimerDone, this, kPollTimerId);
}

ActionGetPowerState::~ActionGetPowerState()
{
    if (pollTimer_)
        pollTimer_->Stop();
}

void ActionGetPowerState::ReadOptions(const MessageData& request)
{
    request.GetBool("waitforunplug", waitForUnplug_);
}

void ActionGetPowerState::WriteResponse(MessageData& response)
{
    ActionNormal::WriteResponse(response);
    WriteCharge(response, "percent", percent_);
    response.SetBool("plugged", plugged_);
    response.SetBool("battery", battery_);
}

void ActionGetPowerState::DoWork()
{
    BatteryInfo batteries;
    batteries.Refresh();
    battery_ = batteries.HasBattery();
    plugged_ = batteries.IsOnAC();
    percent_ = batteries.GetChargeRatio(0);
    SetStatus(0);
}

void ActionGetPowerState::Start()
{
    DoWork();
    if (!waitForUnplug_) {
        HoldWhileOnBattery();
        Done();
        return;
    }
    PostStatusMessage("Waiting for unplug.");
    StartPollTimer();
}

void ActionGetPowerState::StartPollTimer()
{
    if (pollTimer_)
        pollTimer_->Stop();
    pollTimer_ = std::make_unique<wxTimer>(this, kPollTimerId);
    pollTimer_->StartOnce(kPollIntervalMs);
}

void ActionGetPowerState::OnTimerDone(wxTimerEvent&)
{
    if (percent_)
        PostBattery(*percent_, plugged_);
    if (plugged_) {
        DoWork();
        StartPollTimer();
        return;
    }
    wxLogVerbose("%s: unplugged occurred.", "ActionGetPowerState::OnTimerDone");
    HoldWhileOnBattery();
    EndWait();
}

void ActionGetPowerState::HoldWhileOnBattery() const
{
    // A notebook on battery is in its battery phase (or about to start it):
    // from now on no idle sleep or dimming may shorten or lengthen it.
    if (battery_ && !plugged_)
        platform::RunHolds().RequireSystemAndDisplay();
}

void ActionGetPowerState::Halt()
{
    ActionNormal::Halt();
    // Without this a cancelled unplug request would keep the harness busy
    // until the machine is unplugged, refusing every other request.
    if (pollTimer_)
        EndWait();
}

void ActionGetPowerState::EndWait()
{
    pollTimer_->Stop();
    pollTimer_.reset();
    Done();
    PostStatusMessage("");
}
