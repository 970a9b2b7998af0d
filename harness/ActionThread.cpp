#include "harness/ActionThread.h"

#include "core/ErrorCodeTexts.h"
#include "platform/Platform.h"

#include <wx/log.h>

namespace {

// The id of the worker's end event within the action.
constexpr int kWorkerEndedId = 0;
constexpr int kUnknownHarnessError = 1000;

}  // namespace

ThreadRunner::ThreadRunner(ActionThread& action, int completionId)
    : wxThread(wxTHREAD_JOINABLE), action_(action), completionId_(completionId)
{
}

wxThread::ExitCode ThreadRunner::Entry()
{
    action_.DoWork();
    wxQueueEvent(&action_, new wxThreadEvent(wxEVT_THREAD, completionId_));
    return 0;
}

ActionThread::ActionThread(wxEvtHandler* handler, int eventId, int type)
    : Action(handler, eventId, type)
{
    Bind(wxEVT_THREAD, &ActionThread::OnWorkerEnded, this, kWorkerEndedId);
}

// A worker's end event still queued here is dropped with the handler.
ActionThread::~ActionThread()
{
    stopRequested_ = true;
    JoinWorker();
}

void ActionThread::Start()
{
    worker_ = std::make_unique<ThreadRunner>(*this, kWorkerEndedId);
    if (worker_->Run() == wxTHREAD_NO_ERROR)
        return;
    wxLogError("%s: unable to start the worker thread", "ActionThread::Start");
    worker_.reset();
    SetStatus(kUnknownHarnessError);
    SetErrorMessage(ErrorCodeTexts().GetText(kUnknownHarnessError));
    Done();
}

// Input is released at once, so the user has it back while the work winds
// down, and again once the worker has ended, in case the work blocked it
// after the first release.
void ActionThread::Halt()
{
    platform::InputBlocker().Block(false);
    stopRequested_ = true;
    JoinWorker();
    platform::InputBlocker().Block(false);
}

void ActionThread::OnWorkerEnded(wxThreadEvent&)
{
    JoinWorker();
    Done();
}

// Blocking is safe: the worker only queues events and never waits for the GUI thread.
void ActionThread::JoinWorker()
{
    if (!worker_)
        return;
    worker_->Wait(wxTHREAD_WAIT_BLOCK);
    worker_.reset();
}
