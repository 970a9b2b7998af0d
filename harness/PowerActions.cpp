/*
 * Implements the power actions in two phases: DoWork only sets the answer's status, and PostWork,
 * run later, changes the machine's state only if that status allowed it. Reboot and power off
 * share ActionGoDown, whose CheckPossible and GoDown both go through one MachineTransition; sleep
 * arms a wake timer itself.
 */
#include "harness/PowerActions.h"

#include "core/UiText.h"
#include "platform/MachineSettings.h"
#include "platform/Platform.h"

#include <wx/log.h>

void ActionAnswerOnly::DoWork()
{
    SetStatus(0);
}

// transition_ is built for the kind, reboot or power off, that the subclass passes.
ActionGoDown::ActionGoDown(wxEvtHandler* handler, int eventId, int type, Kind kind)
    : ActionNormal(handler, eventId, type)
    , transition_(kind)
{
}

void ActionGoDown::CheckPossible()
{
    wxString refusal;
    // Possible fills refusal with the reason when it returns false.
    if (transition_.Possible(refusal)) {
        SetStatus(0);
        return;
    }
    // A promise the machine cannot keep would let the run go on as if it had
    // restarted.
    SetStatus(kRefused);
    SetErrorMessage(refusal);
    wxLogError("%s", refusal);
}

void ActionGoDown::GoDown(const char* failureLine)
{
    // kRefused is positive, so a transition refused in DoWork is never attempted.
    if (GetStatus() > 0)
        return;
    transition_.Go(failureLine);
}

ActionReboot::ActionReboot(wxEvtHandler* handler, int eventId)
    : ActionGoDown(handler, eventId, MessageType::RequestReboot, Kind::kReboot)
{
}

void ActionReboot::ReadOptions(const MessageData& request)
{
    // A missing or non-boolean value leaves the false defaults, so only two exact "true" texts
    // bypass the reboot.
    request.GetBool("noreboot", noReboot_);
    request.GetBool("debug", requestDebug_);
}

void ActionReboot::DoWork()
{
    PostStatusMessage(TextInUiLanguage("Rebooting", "Neustart", "正在重新启动"));
    // A bypassed reboot is answered 0 without asking whether the system would allow it.
    if (Bypassed())
        SetStatus(0);
    else
        CheckPossible();
}

void ActionReboot::PostWork()
{
    if (Bypassed()) {
        wxLogVerbose("%s: bypass reboot...", "ActionReboot::PostWork");
        return;
    }
    wxLogVerbose("%s: now rebooting machine...", "ActionReboot::PostWork");
    GoDown("ActionReboot::PostWork: Unable to reboot");
}

ActionOff::ActionOff(wxEvtHandler* handler, int eventId)
    : ActionGoDown(handler, eventId, MessageType::RequestOff, Kind::kPowerOff)
{
}

void ActionOff::DoWork()
{
    CheckPossible();
}

void ActionOff::PostWork()
{
    wxLogVerbose("%s: now turn off the machine...", "ActionOff::PostWork");
    GoDown("ActionOff::PostWork: Unable to turn off machine");
}

ActionSleep::ActionSleep(wxEvtHandler* handler, int eventId)
    : ActionAnswerOnly(handler, eventId, MessageType::RequestSleep)
{
}

void ActionSleep::ReadOptions(const MessageData& request)
{
    // The return is ignored: GetLong writes the leading number even when the text is not wholly
    // one, so "30s" sleeps 30 seconds; a missing key keeps 0.
    request.GetLong("time", time_);
}

void ActionSleep::DoWork()
{
    if (time_ > 0) {
        ActionAnswerOnly::DoWork();
        return;
    }
    // Without a wake time the machine would sleep until someone wakes it.
    SetStatus(1);
    SetErrorMessage(wxString::Format("the sleep time must be a positive number of seconds, not %ld", time_));
    wxLogError("%s: %s", "ActionSleep::DoWork", GetErrorMessage());
}

void ActionSleep::PostWork()
{
    // Any status other than 0 means the request was refused, so the machine stays up.
    if (GetStatus() != 0)
        return;
    wxLogVerbose("%s: now sleeping machine...", "ActionSleep::PostWork");
    if (!Sleep())
        wxLogError("%s: unable to sleep", "ActionSleep::PostWork");
}

bool ActionSleep::Sleep()
{
    platform::IPower& power = platform::Power();
    if (!power.CanSuspend()) {
        wxLogError("%s: sleep (S3) is not supported on this machine", "ActionSleep::Sleep");
        return false;
    }
    // Any failure to arm the timer returns before Suspend, so the machine never suspends without
    // one.
    switch (power.SetWakeTimer(time_)) {
    case platform::IPower::WakeTimer::kSet:
        break;
    case platform::IPower::WakeTimer::kFailed:
        wxLogError("Failed to launch timer to wake from sleep");
        return false;
    case platform::IPower::WakeTimer::kNotSupported:
        wxLogError("Wake from sleep using a timer not is not supported");
        return false;
    }
    if (!power.Suspend()) {
        wxLogError("Failed to put the machine to sleep");
        return false;
    }
    if (!power.WaitForWakeTimer()) {
        wxLogError("Error while waiting for return from sleep");
        return false;
    }
    // The machine must not drop back into sleep, nor the display dim, while
    // the run goes on.
    platform::RunHolds().RequireSystemAndDisplay();
    return true;
}

ActionCheckpoint::ActionCheckpoint(wxEvtHandler* handler, int eventId)
    : ActionAnswerOnly(handler, eventId, MessageType::RequestCheckpoint)
{
}
