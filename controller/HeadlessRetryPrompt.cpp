/*
 * Counts down a retry prompt without a window. Start logs the message and arms a state timer one
 * step at a time, and each tick either logs the remaining text and re-arms it or ends with
 * Continue.
 */
#include "controller/HeadlessRetryPrompt.h"

#include "controller/ControllerIds.h"

#include <wx/log.h>

void HeadlessRetryPrompt::Start(wxEvtHandler* handler, const wxString& title, const wxString& message, int seconds,
                                int step)
{
    handler_ = handler;
    result_ = 0;
    countdown_ = std::make_unique<RetryCountdown>(message, seconds, step);
    wxLogMessage("%s: %s", title, countdown_->Text());
    timer_ = timers_().CreateTimer(ControllerEventId::StateTimer, [this] { OnTick(); });
    timer_->Start(countdown_->GetStepMs());
}

void HeadlessRetryPrompt::OnTick()
{
    if (countdown_->Tick()) {
        wxLogVerbose("%s", countdown_->Text());
        timer_->Start(countdown_->GetStepMs());
        return;
    }
    End(DialogResult::Continue);
}

void HeadlessRetryPrompt::End(int result)
{
    // Clearing countdown_ makes IsShown false, so a tick or close after the end posts no second
    // exit.
    if (!IsShown())
        return;
    timer_->Stop();
    countdown_.reset();
    result_ = result;
    PostDialogExit(handler_);
}
