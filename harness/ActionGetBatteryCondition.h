#pragma once
// Answers per battery the charge ratio and the wear, for the configuration
// check before a battery run: "plugged", "battery", "overallpercent",
// "batterycount" and, for battery i from 1, "percent<i>" and "wear<i>". A
// charge that is unknown is left out.

#include "harness/Action.h"
#include "harness/BatteryInfo.h"

#include <memory>

class ActionGetBatteryCondition : public ActionNormal {
public:
    ActionGetBatteryCondition(wxEvtHandler* handler, int eventId);

    void WriteResponse(MessageData& response) override;
    // Runs the work only; the work completes the action itself.
    void Start() override;
    void DoWork() override;

private:
    std::unique_ptr<BatteryInfo> batteries_;
};
