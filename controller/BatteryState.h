#pragma once
// The start of the battery phase. The state asks the harness for the power
// state; on AC power it asks the user to unplug the machine (the wait prompt)
// while the harness waits for the unplugging; once the machine runs on
// battery it starts the controller's battery polling and hands back to the
// Running state, which goes on with the steps after the battery step. Each
// later pass over the battery step comes here again: on battery it goes
// straight back, on AC power after the first battery iteration it fails.

#include "controller/IState.h"

class MessageData;

class BatteryState : public IState {
public:
    BatteryState(IController* controller, const wxString& name) : IState(controller, name, StateId::Battery) {}

    int Enter() override { return SendBatteryStatusMessage(false); }
    int ProcessMessage() override;
    // The unplug prompt has ended.
    int DialogExit() override;
    void CloseDialog() override { ClosePrompt(); }
    void Leave() override { ClosePrompt(); }

    // Asks the harness for the power state; with `waitForUnplug` it answers
    // only once the machine runs on battery.
    int SendBatteryStatusMessage(bool waitForUnplug);
    int ProcessBatteryMessage(const MessageData& response);
    // Starts the battery polling and, once per run, the battery-run clock.
    void StartBatteryRun();

private:
    void ShowUnplugPrompt();
    // Removes the unplug prompt without acting on its end.
    void ClosePrompt();

    bool prompting_ = false;  // the unplug prompt is shown and its end not yet handled
};
