#pragma once
// An action whose work runs on a worker thread of its own.
//
// Halt asks the work to stop (long work polls IsStopRequested) and waits until
// the worker has ended; the completion event follows as usual, exactly once.
// The worker never outlives the action: it is joined in Halt, when its end is
// reported, and at the latest in the destructor. Owners halt a running action
// before deleting it, so that the work never runs while a derived part of the
// action is being destroyed.

#include "harness/Action.h"

#include <wx/thread.h>

#include <atomic>
#include <memory>

class ActionThread;

// The worker: runs the action's work, then posts its end to the action so that
// completion happens on the GUI thread.
class ThreadRunner : public wxThread {
public:
    ThreadRunner(ActionThread& action, int completionId);

protected:
    ExitCode Entry() override;

private:
    ActionThread& action_;
    int completionId_;
};

class ActionThread : public Action {
public:
    ActionThread(wxEvtHandler* handler, int eventId, int type);
    ~ActionThread() override;

    void Start() override;
    void Halt() override;

    // True once Halt has asked the work to stop.
    bool IsStopRequested() const { return stopRequested_; }

private:
    void OnWorkerEnded(wxThreadEvent& event);
    void JoinWorker();

    std::unique_ptr<ThreadRunner> worker_;
    std::atomic<bool> stopRequested_{false};
};
