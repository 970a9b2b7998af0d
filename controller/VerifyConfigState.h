#pragma once
// The check of the machine before a run whose settings were not applied by
// the run itself (or have just been applied and the machine restarted). The
// state asks the harness, one check after the other, about the wireless
// adapter, the internet connection and the battery, shows each answer as a
// row of the verification prompt, and repeats the checks every 10 seconds
// while the prompt is open. The user's Continue leads to the Running state,
// Cancel ends the run.

#include "controller/IState.h"
#include "controller/Timers.h"

#include <memory>
#include <vector>

class MessageData;

class VerifyConfigState : public IState {
public:
    VerifyConfigState(IController* controller, const wxString& name);
    ~VerifyConfigState() override;

    int Enter() override;
    int ProcessMessage() override;
    // The refresh timer has run out: the checks start again.
    int ProcessTimer() override;
    // The verification prompt has ended.
    int DialogExit() override;
    void CloseDialog() override { Leave(); }
    void Leave() override;

private:
    using Check = int (VerifyConfigState::*)();
    struct VerificationStep {
        wxString name;  // the row the check's answer is shown in
        Check check;
    };

    int StartVerification();
    int NextStep();
    // Runs the check at the current step.
    int RunStep();
    int DoWireless();
    int DoInternetConectionCheck();
    int DoBattery();
    int SendCheck(int requestType);

    int ProcessBatteryCondition(const MessageData& response);
    void ProcessWireless(const MessageData& response, const wxString& row);
    // Answers whose int under `key` is 0 for a pass, anything else for a fail.
    void ProcessOutcome(const MessageData& response, const wxString& key, const wxString& row,
                        const wxString& passText, const wxString& failText);
    void SetRow(const wxString& row, int status, const wxString& text);

    void StopRefresh();
    // Removes the prompt without acting on its end.
    void ClosePrompt();
    // Records a check that ended the run by failing as the run's error.
    void RecordFailedCheck();

    std::vector<VerificationStep> steps_;
    size_t current_ = 0;
    wxString currentGroup_;
    std::unique_ptr<ITimer> refreshTimer_;
    bool prompting_ = false;        // the prompt is open and its end not yet handled
    bool checkAwaited_ = false;     // a check has been sent and not yet answered
    bool continueAfterCheck_ = false;  // the user went on while a check was on its way
};
