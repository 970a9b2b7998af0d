#pragma once
// The state machine that drives one benchmark run: it sends one request at a
// time to the harness through its states, receives everything the harness
// sends back, and moves between the states by the keys their handlers return.
// The owner (the application) learns of every state entered
// (StateChangedEvent, processed at once), of progress (StatusEvent) and of the
// end of a run (ControllerDoneEvent, posted).
//
// Everything runs on the GUI thread from the event loop: socket events of the
// transport end (ControllerEventId::Socket), timers and the dialogs' exit
// events. No handler runs a nested event loop, so a state is never entered
// or deleted under its own feet.

#include "controller/ConnectionWatch.h"
#include "controller/NotebookPowerOff.h"
#include "controller/ControllerEvents.h"
#include "controller/IController.h"
#include "controller/IState.h"
#include "controller/Prompts.h"
#include "controller/ScenarioSource.h"
#include "controller/Timers.h"

#include <wx/socket.h>

#include <map>
#include <memory>

class Controller : public IController {
public:
    explicit Controller(wxEvtHandler* owner);
    ~Controller() override;

    bool Start() override;
    bool Abort() override;
    bool Disconnect() override;
    bool Reconnect() override;
    bool Run() override;
    void SetMessage(Message* message) override;
    void SetControllerState(ControllerState* state) override;
    void FlushLog() override;
    Message* GetMessage() override { return message_.get(); }
    wxString GetStateName() const override;
    Aggregation* GetAggregation() override { return aggregation_.get(); }
    ControllerState* GetControllerState() override { return controllerState_.get(); }
    ResultsFile* GetResultsFile() override { return results_.get(); }
    void SetAggregation(Aggregation* aggregation) override;
    void OnStateTimer(const IState& timerOwner) override;
    void StartBatteryTimer(int seconds) override;
    double GetBatteryLevel() const override { return batteryLevel_; }
    void SetBatteryLevel(double level) override { batteryLevel_ = level; }
    void Transition(int key) override;
    bool SendToHarness(const MessageData& payload) override;
    void StopTimers() override;
    void OnShutdownTimeout() override;
    const IClock& GetClock() const override { return *clock_; }
    ITimerSource& GetTimerSource() override { return *timers_; }
    IRetryPrompt& GetRetryPrompt() override { return *retryPrompt_; }
    IWaitPrompt& GetWaitPrompt() override { return *waitPrompt_; }
    IVerifyPrompt& GetVerifyPrompt() override { return *verifyPrompt_; }
    IScenarioSource& GetScenarioSource() override { return *scenarioSource_; }

    void DeleteStates();
    // The current state's id; 0 before Start.
    int GetStateId() const;
    // The current state; null before Start.
    IState* GetCurrentState() const { return current_; }
    // A fresh, empty result file for the next run.
    void NewResultsFile();
    // True while a request sent to the harness has not been answered.
    bool IsRequestOutstanding() const { return requestOutstanding_; }
    // Where a battery reading at the threshold saves the controller state.
    const wxString& GetStateFilePath() const { return stateFilePath_; }
    // The harness of a local run is about to power the notebook off at a
    // suspend announcement: the run saves every reading taken (they are
    // otherwise saved once a minute at most) and writes its log out, as
    // nothing of this process outlives the power off.
    void SaveBeforePowerOff();

    // Replace the time, the prompts and the scenario reader; each takes
    // ownership (the defaults: the system clock, the toolkit's timers,
    // prompts without a window, the scenario files on disk). The scenario
    // reader serves the aggregation too, this one and every one set later.
    void SetClock(std::unique_ptr<IClock> clock) { clock_ = std::move(clock); }
    void SetTimerSource(std::unique_ptr<ITimerSource> timers);
    void SetRetryPrompt(std::unique_ptr<IRetryPrompt> prompt) { retryPrompt_ = std::move(prompt); }
    void SetWaitPrompt(std::unique_ptr<IWaitPrompt> prompt) { waitPrompt_ = std::move(prompt); }
    void SetVerifyPrompt(std::unique_ptr<IVerifyPrompt> prompt) { verifyPrompt_ = std::move(prompt); }
    void SetScenarioSource(std::shared_ptr<IScenarioSource> source);

private:
    void OnResponseData(wxSocketEvent& event);
    void OnConnectionLost();
    void OnDialogExit(DialogExitEvent& event);
    void ProcessResponseMessage(MessageData&& message);
    void StatusMessage(const MessageData& message);
    void ProcessStatusUpdate(const MessageData& message);
    void ProcessBatteryMessage(const MessageData& message);
    bool EndsUnawaitedRun();
    void OnBatteryTimerDone();
    bool IsRemote() const;
    // The harness was heard from again after a loss of the link: the loss is
    // logged, and in the battery phase recorded in the result, whose battery
    // life was then measured on a machine whose workload stood still.
    void ReportLinkLoss(const wxTimeSpan& span);
    // A remote notebook has gone silent after its battery phase: it powered
    // off. The polling stops, and the controller says what comes next.
    void AnnouncePoweredOff();
    // A remote harness let a battery request go unanswered: the link is down.
    void ShowLinkLost();
    // Whether the run is in its battery phase, before its threshold.
    bool InBatteryPhase() const;
    // A remote notebook has gone in its battery phase before the threshold:
    // the run is left as a local run is when its notebook powers off, and
    // the controller says what comes next.
    void EndRemoteBatteryPhase();
    // The notebook has powered off: says so and what comes next, in the log
    // (written out at once: the controller waits for its own machine's
    // restart, which ends this process) and on the heads-up display.
    void TellWaitingForRestart(const char* where, const wxString& text);
    // A line for the owner's heads-up display.
    void PostStatusText(const wxString& text);
    void RestartBatteryTimer();
    void StopBatteryTimer();
    void SetLogFlush();
    bool IsFinal() const;
    IState* StateOf(int key) const;
    int TakePendingKey();

    std::map<int, std::unique_ptr<IState>> states_;
    IState* current_ = nullptr;
    std::unique_ptr<Aggregation> aggregation_;
    std::unique_ptr<Message> message_;
    std::unique_ptr<ControllerState> controllerState_;
    std::unique_ptr<ResultsFile> results_;
    std::unique_ptr<IClock> clock_;
    std::unique_ptr<ITimerSource> timers_;
    std::unique_ptr<IRetryPrompt> retryPrompt_;
    std::unique_ptr<IWaitPrompt> waitPrompt_;
    std::unique_ptr<IVerifyPrompt> verifyPrompt_;
    std::shared_ptr<IScenarioSource> scenarioSource_;
    std::unique_ptr<ITimer> batteryTimer_;
    int batteryInterval_ = 0;
    wxString stateFilePath_;
    double batteryLevel_ = 0.0;
    bool requestOutstanding_ = false;
    // The harness has sent something on the current connection; it has
    // answered a request since the run (or its resume) started.
    bool heardOnLink_ = false;
    bool answeredInRun_ = false;
    wxDateTime lastReadingSave_;  // when a battery reading last saved the state
    ConnectionWatch watch_;       // the link to a remote harness
    wxTimeSpan stalled_;          // the battery phase's losses of the link, added up
    NotebookPowerOff powerOff_;   // what a remote harness said of its notebook's power off
    // A transition is under way; a key asked for meanwhile waits in pendingKey_.
    bool transitioning_ = false;
    int pendingKey_ = StateKey::Stay;
};
