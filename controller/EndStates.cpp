#include "controller/EndStates.h"

#include "controller/Aggregation.h"
#include "controller/ControllerEvents.h"
#include "controller/ControllerState.h"
#include "controller/Hooks.h"
#include "controller/IController.h"
#include "controller/Prompts.h"
#include "controller/ResultCompletion.h"
#include "controller/ResultsFile.h"
#include "controller/ScreenCaptureFile.h"
#include "controller/Timers.h"
#include "core/ErrorCodeTexts.h"
#include "core/Utils.h"
#include "harness/Message.h"
#include "harness/MessageData.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstdint>

namespace {

// The error of a run that the user stopped or cancelled.
constexpr int kCancelledByUser = 2012;

// The text of an error code, or a line that names the unknown code.
wxString ErrorText(int code, const char* where)
{
    const ErrorCodeTexts texts;
    if (texts.Contains(code))
        return texts.GetText(code);
    return wxString::Format("%s: unknown error code (%d)", where, code);
}

// Script errors (and any negative status) and harness errors are worth a
// screen capture; only script errors are retried.
bool IsScriptError(int code)
{
    return static_cast<uint32_t>(code) > 2999;
}

bool IsHarnessError(int code)
{
    return code >= 1000 && code <= 1999;
}

void SaveStateFile(ControllerState& state, const char* where)
{
    const wxString path = ControllerState::GetStateFileName();
    if (!state.Save(path))
        wxLogWarning("%s: failed to save controller state %s", where, path);
}

void PostDone(IController& controller, int outcome)
{
    if (wxEvtHandler* owner = controller.GetOwner())
        owner->QueueEvent(new ControllerDoneEvent(outcome));
}

void CloseChannel(IController& controller)
{
    if (Message* message = controller.GetMessage()) {
        if (message->IsConnected(0))
            message->Close(0);
    }
}

}  // namespace

wxString ErrorState::GetErrorsFolder() const
{
    return State().GetProjectDir() + "Errors";
}

wxString ErrorState::GetErrorFolder() const
{
    return GetErrorsFolder() + "/" + errorFolderName_;
}

int ErrorState::Enter()
{
    const char* where = "ErrorState::Enter";
    ControllerState& state = State();
    awaitingPrompt_ = false;
    undecided_ = true;
    errorFolderName_ = Controller().GetClock().Now().Format("%Y-%m-%d %H.%M");
    MakeErrorDirectory();
    Results().SetBatteryInterval(state.GetBatteryInterval());
    Results().SetBatteryPoints(state.GetBatteryPoints());
    if (state.GetErrorMessage().empty())
        state.SetErrorMessage(ErrorText(state.GetErrorCode(), where));
    SaveFile("%BENCHMARK_DIR%/bin", GetErrorFolder(), "applog.txt");

    const int code = state.GetErrorCode();
    if (IsScriptError(code) || IsHarnessError(code)) {
        if (RequestScreenCapture())
            return StateKey::Stay;
        return RecordError();
    }
    wxLogVerbose("%s: an error occured in the controller (error code:%d)", where, code);
    const int key = RecordError();
    Controller().FlushLog();
    return key;
}

bool ErrorState::MakeErrorDirectory()
{
    const char* where = "ErrorState::MakeErrorDirectory";
    const wxString errors = GetErrorsFolder();
    if (!wxFileName::DirExists(errors) && !wxFileName::Mkdir(errors, 0777, wxPATH_MKDIR_FULL)) {
        wxLogError("%s: failed to create top error directory: %s", where, errors);
        return false;
    }
    const wxString folder = GetErrorFolder();
    if (wxFileName::DirExists(folder)) {
        wxLogError("%s: error directory already exists: %s", where, folder);
        return false;
    }
    if (!wxFileName::Mkdir(folder, 0777)) {
        wxLogError("%s: failed to create error directory: %s", where, folder);
        return false;
    }
    return true;
}

bool ErrorState::RequestScreenCapture()
{
    const char* where = "ErrorState::RequestScreenCapture";
    wxLogVerbose("%s: send a message data to get screen capture", where);
    if (Controller().SendToHarness(MessageData(MessageType::RequestScreenCapture)))
        return true;
    wxLogError("%s: failed to send a request message to get screen capture", where);
    return false;
}

int ErrorState::ProcessMessage()
{
    const char* where = "ErrorState::ProcessMessage";
    wxLogVerbose("%s: received the screen capture", where);
    if (!State().GetResponse()->IsResponseTo(MessageType::RequestScreenCapture)) {
        wxLogVerbose("%s: unexpected message data was received instead of screen capture", where);
        return RecordError();
    }
    SaveScreenCapture();
    // The capture is the longest answer there is and nothing reads it
    // again: it is not kept for the rest of the run.
    State().SetResponse(nullptr);
    return DoRetry();
}

void ErrorState::SaveScreenCapture()
{
    const char* where = "ErrorState::ProcessMessage";
    std::string_view text;
    State().GetResponse()->GetUtf8("image", text);
    const wxString path = GetErrorFolder() + "/error.jpg";
    wxLogVerbose("%s: saving the screen capture: %s", where, path);
    // Only an image that decodes is written, and never over the capture of
    // an earlier error of the same minute unless it is whole.
    if (!screencapture::Save(text, path))
        wxLogError("%s: failed to save error image: %s", where, path);
}

int ErrorState::DoRetry()
{
    const char* where = "ErrorState::DoRetry";
    ControllerState& state = State();
    wxLogVerbose("%s: retry count is %d and max retries is %d", where, state.GetRetryCount(), state.GetRetryMax());
    int exitCode = 0;
    if (RunAutomationHook("ProcessError", exitCode))
        wxLogVerbose("%s: ProcessError.bat exited with %d exit code", where, exitCode);

    if (!IsScriptError(state.GetErrorCode()) || state.GetRetryCount() >= state.GetRetryMax())
        return RecordError();
    if (state.GetStopBenchmark()) {
        // The user stopped the run while the capture was on its way: as if
        // the prompt had been closed for the stop.
        wxLogVerbose("%s: the user has cancelled the run", where);
        state.SetErrorCode(kCancelledByUser);
        state.SetErrorMessage(ErrorText(kCancelledByUser, where));
        return RecordError();
    }
    awaitingPrompt_ = true;
    Controller().GetRetryPrompt().Start(&Controller(), GetProductName(), state.GetErrorMessage(),
                                        state.GetRetryWait(), 1);
    return StateKey::Stay;
}

int ErrorState::DialogExit()
{
    const char* where = "ErrorState::DoRetry";
    if (!awaitingPrompt_)
        return StateKey::Stay;
    awaitingPrompt_ = false;
    ControllerState& state = State();
    switch (Controller().GetRetryPrompt().GetResult()) {
    case DialogResult::Continue:
        return RetryFromCheckpoint();
    case DialogResult::Closed:
        wxLogVerbose("%s: the user has cancelled the run", where);
        state.SetErrorCode(kCancelledByUser);
        state.SetErrorMessage(ErrorText(kCancelledByUser, where));
        return RecordError();
    default:
        return RecordError();
    }
}

int ErrorState::RetryFromCheckpoint()
{
    const char* where = "ErrorState::DoRetry";
    ControllerState& state = State();
    wxLogVerbose("%s: this is a script error, retry from last checkpoint", where);
    Controller().FlushLog();
    Aggregation& steps = Steps();
    if (!steps.NavigateToLastCheckpoint()) {
        wxLogWarning("%s: failed to identify measurement to retry", where);
        const int key = RecordError();
        Controller().FlushLog();
        return key;
    }
    wxLogVerbose("%s: increment retry count and reset script count", where);
    Controller().FlushLog();
    undecided_ = false;
    state.SetErrorCode(0);
    state.SetErrorMessage(wxString());
    state.SetRetryCount(state.GetRetryCount() + 1);
    state.SetScriptCount(state.GetRebootScriptCount());
    state.SetMeasureItemIndex(steps.GetCurrentMeasureItem()->GetIndex());
    state.SetCurrentIteration(steps.GetCurrentIteration());
    wxLogVerbose("%s: writing log file", where);
    Controller().FlushLog();
    SaveStateFile(state, where);
    wxLogVerbose("%s: copy the controller state file to the error folder", where);
    SaveFile("%BENCHMARK_DIR%/bin", GetErrorFolder(), "ctrstate.xml");
    Controller().FlushLog();
    return StateKey::Running;
}

int ErrorState::RecordError()
{
    undecided_ = false;
    Results().RecordError(State().GetErrorCode(), State().GetErrorMessage());
    return StateKey::Done;
}

void ErrorState::CloseDialog()
{
    IRetryPrompt& prompt = Controller().GetRetryPrompt();
    if (awaitingPrompt_ && prompt.IsShown())
        prompt.End(DialogResult::Closed);
}

void ErrorState::Leave()
{
    // Left before it came to a decision (the link to the harness went while
    // the capture or the prompt was awaited): the run ends with the error
    // this state was handling, never with none.
    if (undecided_)
        RecordError();
    if (!awaitingPrompt_)
        return;
    awaitingPrompt_ = false;
    IRetryPrompt& prompt = Controller().GetRetryPrompt();
    if (prompt.IsShown())
        prompt.End(DialogResult::Closed);
}

int DoneState::Enter()
{
    const char* where = "DoneState::Enter";
    IController& controller = Controller();
    ControllerState& state = State();
    ResultsFile& results = Results();
    // Set by the battery reading at the threshold: the battery life is
    // measured, and a failure after it (AC power, a shutdown that never
    // came) must not take it from the result.
    const bool thresholdReached = state.GetCompletedRun() && state.GetBattery();
    controller.StopTimers();
    results.SetCompletionDate(controller.GetClock().Now());
    results.SetValid(true);
    state.SetCompletedRun(true);
    state.SetExpectedDisconnect(true);
    if (!state.GetDebug())
        state.SetResume(true);
    SaveStateFile(state, where);
    wxLogVerbose("%s: controller has completed the run", where);

    // A run that failed ends here as a finished one does: its result records
    // the error and the owner ends the run; restarting the machine would only
    // leave the end of the run to the next start.
    if (state.GetErrorCode() != 0) {
        if (thresholdReached) {
            wxLogMessage("%s: the run had reached its battery threshold; its result keeps the battery life and the "
                         "scores and records error %d",
                         where, state.GetErrorCode());
            resultcompletion::KeepMeasuredBatteryRun(results, state, Steps());
        }
        PostDone(controller, RunOutcome::Completed);
    } else {
        const GroupItemList groups = Steps().GetGroups();
        if (!results.GenerateScenarioScores(groups))
            wxLogWarning("%s: failed to generate scenario scores", where);
        if (!results.GenerateOverallScore(groups))
            wxLogWarning("%s: failed to generate overall score", where);
        PostDone(controller, RunOutcome::Completed);
    }
    CloseChannel(controller);
    if (!results.Save(state.GetResultsFileName()))
        wxLogError("%s: failed to save results file %s", where, state.GetResultsFileName());
    controller.FlushLog();
    return StateKey::Stay;
}

int CancelState::Enter()
{
    const char* where = "CancelState::Enter";
    IController& controller = Controller();
    ControllerState& state = State();
    controller.StopTimers();
    wxLogVerbose("%s: enter the cancel state", where);
    state.SetCompletedRun(true);
    state.SetExpectedDisconnect(true);
    // A state that ends the run for a reason of its own (a failed
    // configuration check) has recorded it; any other end here is the user's.
    if (state.GetErrorCode() == 0) {
        state.SetErrorCode(kCancelledByUser);
        state.SetErrorMessage(ErrorText(kCancelledByUser, where));
        wxLogVerbose("%s: user has canceled the run", where);
    }
    SaveStateFile(state, where);
    // The result says why the run ended early, as that of a stopped run does.
    ResultsFile& results = Results();
    results.SetCompletionDate(controller.GetClock().Now());
    results.SetValid(true);
    results.SetErrorCode(state.GetErrorCode());
    results.SetErrorMessage(state.GetErrorMessage());
    if (!results.Save(state.GetResultsFileName()))
        wxLogError("%s: failed to save results file %s", where, state.GetResultsFileName());
    PostDone(controller, RunOutcome::Cancelled);
    CloseChannel(controller);
    controller.FlushLog();
    return StateKey::Stay;
}
