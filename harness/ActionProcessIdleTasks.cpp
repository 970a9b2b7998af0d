/*
 * Drives the action as a chain of callbacks. DoWork blocks input, holds the display bright, and
 * either starts the pre-idle timer or runs the program at once. When the timer ends the program
 * starts; the program's end lets the display dim and then either completes the action or starts
 * the post-idle timer. Each callback first checks IsFinished, so a timer or exit that arrives
 * after a halt does nothing. HaltWork lets the display dim and kills the program, and StopTimers
 * stops both timers.
 */
#include "harness/ActionProcessIdleTasks.h"

#include "core/UiText.h"
#include "core/Utils.h"
#include "harness/Dimming.h"
#include "harness/TimeScale.h"
#include "platform/Platform.h"

#include <wx/log.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int kLaunchFailed = 1007;
constexpr int kTasksFailed = 1008;
constexpr int kBusyFirstDelayMs = 2000;
constexpr int kBusyChangeDelayMs = 500;

wxString IdlingText(int seconds)
{
    return wxString::Format(
        TextInUiLanguage("Idling for %d seconds", "Leerlauf für %d Sekunden", "正在闲置，为期 %d 秒"), seconds);
}

wxString ProcessingText()
{
    return TextInUiLanguage("Processing Idle Tasks", "Verarbeitung der Leerlauf-Aufgaben", "正在处理空闲任务");
}

int ScaledSeconds(int seconds)
{
    // Whole seconds are scaled by ScaledMilliseconds and then clamped to between 1 and INT_MAX,
    // because wxTimer takes an int; a scaled value of 0 still gives a 1 ms timer.
    return static_cast<int>(std::clamp<long long>(ScaledMilliseconds(seconds * 1000.0), 1, INT_MAX));
}

}  // namespace

ActionProcessIdleTasks::ActionProcessIdleTasks(wxEvtHandler* handler, int eventId)
    : ActionDeferred(handler, eventId, MessageType::RequestProcessIdleTasks),
      preIdleTimer_(this, kPreIdleTimerId),
      postIdleTimer_(this, kPostIdleTimerId)
{
    Bind(wxEVT_TIMER, &ActionProcessIdleTasks::OnPreIdleTimer, this, kPreIdleTimerId);
    Bind(wxEVT_TIMER, &ActionProcessIdleTasks::OnPostIdleTimer, this, kPostIdleTimerId);
}

// A program still running is left alone here: the Harness halts an action
// before it deletes it, and the halt stops the program.
ActionProcessIdleTasks::~ActionProcessIdleTasks() = default;

void ActionProcessIdleTasks::ReadOptions(const MessageData& request)
{
    request.GetInt("preidle", preIdle_);
    request.GetInt("postidle", postIdle_);
}

void ActionProcessIdleTasks::WriteResponse(MessageData& response)
{
    Action::WriteResponse(response);
    response.SetLong("preidle", preIdle_);
    response.SetLong("postidle", postIdle_);
}

void ActionProcessIdleTasks::ShowIdling(int seconds)
{
    // Once the program object exists, in the post-idle wait, the new text comes after the shorter
    // 500 ms delay; the pre-idle text waits the first 2000 ms.
    StartBusyText(IdlingText(seconds), idleTasks_ ? kBusyChangeDelayMs : kBusyFirstDelayMs);
}

void ActionProcessIdleTasks::DoWork()
{
    platform::InputBlocker().Block(true);
    StartHoldBright(*this);
    // A pre-idle of 0 or less skips the timer and runs the program at once.
    if (preIdle_ < 1) {
        RunIdleTasks();
        return;
    }
    ShowIdling(preIdle_);
    preIdleTimer_.StartOnce(ScaledSeconds(preIdle_));
}

void ActionProcessIdleTasks::OnPreIdleTimer(wxTimerEvent&)
{
    if (!IsFinished())
        RunIdleTasks();
}

void ActionProcessIdleTasks::RunIdleTasks()
{
    // Without a pre-idle, this is the first busy text of the action, so it takes the longer first
    // delay.
    StartBusyText(ProcessingText(), preIdle_ < 1 ? kBusyFirstDelayMs : kBusyChangeDelayMs);
    wxArrayString argv;
    argv.push_back(ExpandEnvVars("%BENCHMARK_DIR%/bin/ProcessIdleTasks"));
    idleTasks_ = std::make_unique<platform::ChildProcess>();
    if (!idleTasks_->Start(argv, [this](const platform::ExitStatus& status) { OnProcessDone(status); })) {
        // The display is let go here too, or it would stay held for good.
        RunAllowFade(*this);
        SetStatus(kLaunchFailed);
        SetErrorMessage("Failed to launch process idle tasks");
        Done();
    }
}

void ActionProcessIdleTasks::OnProcessDone(const platform::ExitStatus& status)
{
    if (IsFinished())
        return;
    RunAllowFade(*this);
    if (!status.Succeeded()) {
        // A death by a signal reads as the negative signal number.
        const int code = status.exited ? status.code : -status.signal;
        SetStatus(kTasksFailed);
        SetErrorMessage(wxString::Format("Process idle tasks failed with return code %d", code));
        Done();
    } else if (postIdle_ > 0) {
        ShowIdling(postIdle_);
        postIdleTimer_.StartOnce(ScaledSeconds(postIdle_));
    } else {
        SetStatus(0);
        Done();
    }
}

void ActionProcessIdleTasks::OnPostIdleTimer(wxTimerEvent&)
{
    if (IsFinished())
        return;
    SetStatus(0);
    Done();
}

void ActionProcessIdleTasks::HaltWork()
{
    RunAllowFade(*this);
    if (idleTasks_) {
        // The pid is read before the kill so that both log lines can name it.
        const long pid = idleTasks_->GetPid();
        if (idleTasks_->IsRunning() && !idleTasks_->Kill())
            wxLogVerbose("%s: could not kill Process Idle Task [%ld]", "ActionProcessIdleTasks::Halt", pid);
        else
            wxLogVerbose("%s: killed Process Idle Task [%ld]", "ActionProcessIdleTasks::Halt", pid);
        // Its end no longer reaches this action.
        idleTasks_.reset();
    }
}

void ActionProcessIdleTasks::StopTimers()
{
    preIdleTimer_.Stop();
    postIdleTimer_.Stop();
}
