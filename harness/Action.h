#pragma once
// One harness operation, created for one request by ActionFactory and owned by
// the Harness while it runs. The Harness starts it; the action reports
// progress through status events and announces its end with a completion
// event (ActionDoneEventType with the action's event id, the request type as
// integer and GetIdentity() as extra long) posted to its handler; the Harness
// then lets it write its response, runs its after-work and deletes it.
//
// An action never deletes itself, and its completion event is posted exactly
// once whether it ends by itself or is halted.

#include "harness/MessageData.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <memory>
#include <mutex>

class StatusEvent;

// The completion of an action: an event type of its own rather than a menu
// command, so that the harness needs no GUI library.
wxDECLARE_EVENT(ActionDoneEventType, wxThreadEvent);

class Action : public wxEvtHandler {
public:
    // The timer of the animated busy text.
    static constexpr int kBusyTimerId = 5430;

    // The handler (not owned) receives the completion and status events.
    Action(wxEvtHandler* handler, int eventId, int type);
    ~Action() override;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    virtual void ReadOptions(const MessageData& request) {}
    // "status"; when it is positive also "errormessage".
    virtual void WriteResponse(MessageData& response);
    virtual void Start() = 0;
    // Ends the work early; the completion event still follows.
    virtual void Halt() = 0;
    // Runs after the response has been sent (reboot, power off, sleep).
    virtual void PostWork() {}
    // What went wrong in the after-work, which the response could no longer
    // say; empty when nothing did.
    virtual wxString PostWorkFailure() const { return wxString(); }
    // Whether the machine goes down in the after-work, so that the
    // controller's connection is closed before it: a reboot, power off or
    // sleep that its answer did not refuse.
    virtual bool GoesDownAfterwards() const;
    virtual void DoWork() = 0;
    // Unblocks user input and posts the completion event to the handler.
    virtual void Done();

    // The request type this action answers.
    int GetType() const { return type_; }
    // Tells this action's completion event from that of any other action of
    // the process, also one that was created at the same address later.
    long GetIdentity() const { return identity_; }

    // -1 until set; 0 for success, else an error code.
    void SetStatus(int status);
    int GetStatus() const;
    void SetErrorMessage(const wxString& text);
    wxString GetErrorMessage() const;
    void SetDebug(bool debug) { debug_ = debug; }
    bool IsDebug() const { return debug_; }

    // Each reports one field to the handler: at once on the GUI thread,
    // posted as a copy from any other thread.
    void PostProgress(int progress);
    void PostScenario(const wxString& scenario);
    void PostStatusMessage(const wxString& message);
    void PostBattery(double charge, bool plugged);

protected:
    // Shows the text after the first delay and then every 500 ms, followed by
    // 0, 1, 2, 3, 0, ... full stops.
    void StartBusyText(const wxString& text, int firstDelayMs);

private:
    void Deliver(StatusEvent& event);
    void OnBusyTimer(wxTimerEvent& event);

    wxEvtHandler* handler_;
    int eventId_;
    int type_;
    long identity_;
    bool debug_ = false;

    // Halting may set the status on the GUI thread while a worker still works.
    mutable std::mutex statusLock_;
    int status_ = -1;
    wxString errorText_;

    std::unique_ptr<wxTimer> busyTimer_;
    std::mutex busyLock_;
    int busyDots_ = 0;
    wxString busyText_;
};

// An action whose work runs on the GUI thread, inside Start. Its work may look
// at IsHalted() to stop early.
class ActionNormal : public Action {
public:
    using Action::Action;

    void Start() override;
    void Halt() override;
    bool IsHalted() const { return halted_; }

private:
    bool halted_ = false;
};

// An action whose work only begins in Start and ends later on the GUI thread,
// from a timer or the end of a child process. It completes exactly once: a
// halt, a timer tick or a process end that comes after the completion finds
// it finished.
class ActionDeferred : public ActionNormal {
public:
    using ActionNormal::ActionNormal;

    void Start() final { DoWork(); }
    // Stops the work (HaltWork) and completes, unless the action has finished.
    void Halt() final;
    // Stops the action's timers (StopTimers) and posts the completion, once.
    void Done() final;
    bool IsFinished() const { return finished_; }

protected:
    virtual void HaltWork() = 0;
    virtual void StopTimers() = 0;

private:
    bool finished_ = false;
};
