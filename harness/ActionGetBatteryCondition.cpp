/*
 * Refreshes a BatteryInfo and writes its readings into the response. Start calls DoWork directly,
 * and DoWork sets status 0 and completes the action itself.
 */
#include "harness/ActionGetBatteryCondition.h"

ActionGetBatteryCondition::ActionGetBatteryCondition(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageType::RequestGetBatteryCondition)
{
}

void ActionGetBatteryCondition::WriteResponse(MessageData& response)
{
    ActionNormal::WriteResponse(response);
    // Before DoWork has run, batteries_ is null, so a default-constructed BatteryInfo supplies the
    // values and the response can still be written.
    const BatteryInfo batteries = batteries_ ? *batteries_ : BatteryInfo();
    response.SetBool("plugged", batteries.IsOnAC());
    response.SetBool("battery", batteries.HasBattery());
    WriteCharge(response, "overallpercent", batteries.GetChargeRatio(0));
    response.SetInt("batterycount", static_cast<int>(batteries.GetCount()));
    // Batteries are numbered from 1, because index 0 of GetChargeRatio is the overall charge
    // written above; with two batteries the keys are percent1, wear1, percent2 and wear2.
    for (size_t i = 1; i <= batteries.GetCount(); ++i) {
        WriteCharge(response, wxString::Format("%s%zu", "percent", i), batteries.GetChargeRatio(i));
        response.SetDouble(wxString::Format("%s%zu", "wear", i), batteries.GetWear(i));
    }
}

void ActionGetBatteryCondition::Start()
{
    DoWork();
}

void ActionGetBatteryCondition::DoWork()
{
    batteries_ = std::make_unique<BatteryInfo>();
    batteries_->Refresh();
    SetStatus(0);
    Done();
}
