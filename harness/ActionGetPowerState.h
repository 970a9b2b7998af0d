#pragma once
// Answers the charge over all batteries ("percent", left out when unknown),
// whether the machine runs
// on external power ("plugged") and whether it has a battery ("battery").
// With "waitforunplug" it polls once a second and answers only once a poll
// has seen the machine unplugged, or when it is halted; meanwhile it reports
// the battery to the display and shows "Waiting for unplug.".

#include "harness/Action.h"

#include <memory>
#include <optional>

class ActionGetPowerState : public ActionNormal {
public:
    static constexpr int kPollTimerId = 1001;
    static constexpr int kPollIntervalMs = 1000;

    ActionGetPowerState(wxEvtHandler* handler, int eventId);
    ~ActionGetPowerState() override;

    void ReadOptions(const MessageData& request) override;
    void WriteResponse(MessageData& response) override;
    void Start() override;
    // Also ends a wait for the unplugging: the action then answers with the
    // values of its last poll.
    void Halt() override;
    void DoWork() override;

private:
    void OnTimerDone(wxTimerEvent& event);
    void StartPollTimer();
    void EndWait();
    // On battery: the system and the display are required until the run ends.
    void HoldWhileOnBattery() const;

    bool waitForUnplug_ = false;
    std::optional<double> percent_;
    bool plugged_ = false;
    bool battery_ = false;
    std::unique_ptr<wxTimer> pollTimer_;
};
