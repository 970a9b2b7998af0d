/*
 * Implements the action life cycle. Identities come from a process-wide atomic counter, and the
 * status and error text sit behind a mutex because the GUI thread and a worker may both touch
 * them. Status events are processed directly on the main thread and queued as copies from any
 * other thread. The busy text runs on a one-shot timer that turns repeating after its first tick.
 * ActionDeferred's finished_ flag lets Halt and Done post the completion only once.
 */
#include "harness/Action.h"

#include "core/StatusEvent.h"
#include "platform/Platform.h"

#include <wx/thread.h>

#include <atomic>

wxDEFINE_EVENT(ActionDoneEventType, wxThreadEvent);

namespace {

constexpr int kBusyRepeatMs = 500;
constexpr int kBusyDotsCycle = 4;

long NextIdentity()
{
    // The atomic post-increment gives distinct identities starting at 1, even when actions are
    // created on several threads.
    static std::atomic<long> next{1};
    return next++;
}

}  // namespace

Action::Action(wxEvtHandler* handler, int eventId, int type)
    : handler_(handler), eventId_(eventId), type_(type), identity_(NextIdentity())
{
}

Action::~Action()
{
    // Stopping the timer here means no tick is delivered to an action that is being destroyed.
    if (busyTimer_)
        busyTimer_->Stop();
}

bool Action::GoesDownAfterwards() const
{
    // Status 0 (success) and -1 (never set) both count, so only a positive error code keeps the
    // machine up.
    return MessageData::IsPowerAction(type_) && GetStatus() <= 0;
}

void Action::WriteResponse(MessageData& response)
{
    std::lock_guard<std::mutex> guard(statusLock_);
    response.SetInt("status", status_);
    if (status_ > 0)
        response.SetString("errormessage", errorText_);
}

void Action::Done()
{
    platform::InputBlocker().Block(false);
    if (!handler_)
        return;
    // QueueEvent takes ownership of the heap event and handles it later, even when Done runs on
    // the GUI thread.
    auto* completion = new wxThreadEvent(ActionDoneEventType, eventId_);
    completion->SetInt(type_);
    completion->SetExtraLong(identity_);
    handler_->QueueEvent(completion);
}

void Action::SetStatus(int status)
{
    std::lock_guard<std::mutex> guard(statusLock_);
    status_ = status;
}

int Action::GetStatus() const
{
    std::lock_guard<std::mutex> guard(statusLock_);
    return status_;
}

void Action::SetErrorMessage(const wxString& text)
{
    std::lock_guard<std::mutex> guard(statusLock_);
    // Clone makes a deep copy, so no string buffer is shared between the thread that sets the text
    // and the one that reads it.
    errorText_ = text.Clone();
}

wxString Action::GetErrorMessage() const
{
    std::lock_guard<std::mutex> guard(statusLock_);
    return errorText_.Clone();
}

void Action::PostProgress(int progress)
{
    StatusEvent event(0, StatusEventType);
    event.SetProgress(progress);
    Deliver(event);
}

void Action::PostScenario(const wxString& scenario)
{
    StatusEvent event(0, StatusEventType);
    event.SetScenario(scenario);
    Deliver(event);
}

void Action::PostStatusMessage(const wxString& message)
{
    StatusEvent event(0, StatusEventType);
    event.SetStatusMessage(message);
    Deliver(event);
}

void Action::PostBattery(double charge, bool plugged)
{
    StatusEvent event(0, StatusEventType);
    event.SetBattery(charge, plugged);
    Deliver(event);
}

void Action::Deliver(StatusEvent& event)
{
    if (!handler_)
        return;
    // A stack event can be processed synchronously. Another thread must queue a heap copy, because
    // QueueEvent takes ownership and the original dies on return.
    if (wxThread::IsMain())
        handler_->ProcessEvent(event);
    else
        handler_->QueueEvent(event.Clone());
}

void Action::StartBusyText(const wxString& text, int firstDelayMs)
{
    {
        std::lock_guard<std::mutex> guard(busyLock_);
        busyText_ = text;
        busyDots_ = 0;
    }
    // The timer is created and bound only once; later calls just reset the text and restart the
    // first delay.
    if (!busyTimer_) {
        busyTimer_ = std::make_unique<wxTimer>(this, kBusyTimerId);
        Bind(wxEVT_TIMER, &Action::OnBusyTimer, this, kBusyTimerId);
    }
    busyTimer_->StartOnce(firstDelayMs);
}

// The text is composed under the lock but handed on after it is released: the
// receiver of the status event may call back into this action.
void Action::OnBusyTimer(wxTimerEvent&)
{
    wxString text;
    {
        std::lock_guard<std::mutex> guard(busyLock_);
        if (busyDots_ == kBusyDotsCycle)
            busyDots_ = 0;
        // With text "Busy", the ticks show "Busy", "Busy.", "Busy..", "Busy...", and then "Busy"
        // again.
        text = wxString::Format("%s%s", busyText_, wxString('.', busyDots_));
        ++busyDots_;
    }
    PostStatusMessage(text);
    // Only the first tick comes from the one-shot start. It switches the timer to a continuous 500
    // ms, and later ticks are no longer one-shot, so they leave the timer alone.
    if (busyTimer_->IsOneShot())
        busyTimer_->Start(kBusyRepeatMs, wxTIMER_CONTINUOUS);
}

void ActionNormal::Start()
{
    DoWork();
    Done();
}

void ActionNormal::Halt()
{
    // Only a flag is set; work running in Start must poll IsHalted to stop early.
    platform::InputBlocker().Block(false);
    halted_ = true;
}

void ActionDeferred::Halt()
{
    // After completion, a halt does nothing, so HaltWork and a second completion event never
    // follow.
    if (finished_)
        return;
    ActionNormal::Halt();
    HaltWork();
    Done();
}

void ActionDeferred::Done()
{
    if (finished_)
        return;
    finished_ = true;
    // Timers stop before the completion is posted, so no tick reaches the action after the Harness
    // learns it has ended.
    StopTimers();
    Action::Done();
}
