#pragma once
// The run's state machine as the application and the states see it.

#include <wx/event.h>
#include <wx/string.h>

class Aggregation;
class ControllerState;
class IRetryPrompt;
class IVerifyPrompt;
class IWaitPrompt;
class IScenarioSource;
class IState;
class IClock;
class ITimerSource;
class Message;
class MessageData;
class ResultsFile;

class IController : public wxEvtHandler {
public:
    explicit IController(wxEvtHandler* owner) : owner_(owner) {}

    // Creates the states anew and enters the Ready state.
    virtual bool Start() = 0;
    // Stops the run at the user's request.
    virtual bool Abort() = 0;
    virtual bool Disconnect() = 0;
    // Connects the channel again while in the Reconnect state.
    virtual bool Reconnect() = 0;
    // Connects the channel and starts the run from the Ready state.
    virtual bool Run() = 0;
    // Each Set takes ownership and deletes the object held before.
    virtual void SetMessage(Message* message) = 0;
    virtual void SetControllerState(ControllerState* state) = 0;
    // Appends the buffered application log to its file.
    virtual void FlushLog() = 0;
    virtual Message* GetMessage() = 0;
    virtual wxString GetStateName() const = 0;
    virtual Aggregation* GetAggregation() = 0;
    virtual ControllerState* GetControllerState() = 0;
    virtual ResultsFile* GetResultsFile() = 0;
    virtual void SetAggregation(Aggregation* aggregation) = 0;
    // A state's timer has run out; only the current state's timer counts.
    virtual void OnStateTimer(const IState& timerOwner) = 0;
    wxEvtHandler* GetOwner() const { return owner_; }
    // Starts the battery polling with this interval.
    virtual void StartBatteryTimer(int seconds) = 0;
    virtual double GetBatteryLevel() const = 0;
    virtual void SetBatteryLevel(double level) = 0;
    // Moves to the state of the key (StateKey), chaining the entries of
    // states that hand on at once.
    virtual void Transition(int key) = 0;

    // Sends a payload on connection 0 (posted); a request is outstanding
    // until a response arrives or the channel is lost.
    virtual bool SendToHarness(const MessageData& payload) = 0;
    // Stops every timer of the run: the battery polling and the states' timers.
    virtual void StopTimers() = 0;
    // The wait for a shutdown at the battery threshold ran out.
    virtual void OnShutdownTimeout() = 0;
    virtual const IClock& GetClock() const = 0;
    virtual ITimerSource& GetTimerSource() = 0;
    virtual IRetryPrompt& GetRetryPrompt() = 0;
    virtual IWaitPrompt& GetWaitPrompt() = 0;
    virtual IVerifyPrompt& GetVerifyPrompt() = 0;
    // Where scenario files are read (by default from disk).
    virtual IScenarioSource& GetScenarioSource() = 0;

private:
    wxEvtHandler* owner_;
};
