#pragma once
// The state in which the run walks the steps of the aggregation, one request
// at a time: it sends a step, waits for its answer, records what the answer
// brings and sends the next step; it hands over to the Battery state at the
// battery step, to Reconnect when the machine reboots, to Error on a failure
// and to Done after the last step.

#include "controller/IState.h"
#include "controller/Timers.h"

#include <memory>

class ControllerState;
class MeasureItem;
class MessageData;

class RunningState : public IState {
public:
    // How long a failure near the battery threshold is held back while the
    // machine may be shutting down.
    static constexpr int kShutdownWaitSeconds = 120;
    // Runs of the settings step before a run that it keeps restarting ends.
    static constexpr int kMaxSettingsRuns = 4;
    // The error of a settings step that cannot be completed ("Error in running preflight").
    static constexpr int kSettingsFailed = 1009;

    RunningState(IController* controller, const wxString& name) : IState(controller, name, StateId::Running) {}
    ~RunningState() override;

    int Enter() override { return AdvanceStep(); }
    int ProcessMessage() override;
    // The state's timer ran out: the step is sent again or the last answer
    // processed again, as the controller state's timer state says.
    int ProcessTimer() override;
    void Leave() override;

    // Moves the cursor to the next step and sends it.
    int AdvanceStep();
    // Sends one step, skips it, or hands over to the Battery state.
    int SendNextStep(MeasureItem* step);
    // Fills the request for the step; false (with the error code set) when
    // the step cannot be sent.
    bool CreateMessageData(MeasureItem* step, MessageData& request);
    void StartShutdownTimer();

private:
    bool SetScenario(const MeasureItem& step, MessageData& request, const char* label, int* scriptCount);
    bool SaveStateFile(const char* where);
    bool SaveResultsFile(const char* where);
    // `restarts`: the request asks the machine to restart (rather than
    // bypassing the restart), which its boot after it must show.
    void PrepareRestart(bool restarts);
    int ProcessSuccess(const MessageData& response);
    int ProcessFailure(const MessageData& response, int status);
    void RecordScenarioResult(const MessageData& response);
    void AppendScriptLog(const MessageData& response);
    wxString RunDescription(const wxString& scenario) const;

    std::unique_ptr<MessageData> request_;
    bool consecutiveCheckpoint_ = false;
    std::unique_ptr<ITimer> shutdownTimer_;
};

// Estimated battery life in minutes from the run's battery readings.
class BatteryEstimator {
public:
    static constexpr int kMinChanges = 10;

    BatteryEstimator(const ControllerState& state, const IClock& clock) : state_(state), clock_(clock) {}
    // -1 until the reading has changed at least kMinChanges times.
    double BatteryEstimate(double level);

private:
    const ControllerState& state_;
    const IClock& clock_;
    int changes_ = 0;
};
