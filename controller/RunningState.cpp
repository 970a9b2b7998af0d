/*
 * Drives the controller through the steps of a run. AdvanceStep moves the cursor, SendNextStep
 * skips the steps the settings turn off or hands over to the battery state, and CreateMessageData
 * fills the request, saving the state and results files at checkpoints and before restarts. The
 * request sent is kept in request_, and ProcessMessage accepts only an answer to that request,
 * then passes it to ProcessFailure or ProcessSuccess. Most successes call AdvanceStep again, so
 * the run moves one request and answer at a time. Every method returns a StateKey value naming the
 * controller's next state, and failures first record their code through Fail.
 */
#include "controller/RunningState.h"

#include "controller/Aggregation.h"
#include "controller/AggregationKeywords.h"
#include "controller/ControllerState.h"
#include "controller/IController.h"
#include "controller/ResultsFile.h"
#include "controller/ScenarioSource.h"
#include "core/ErrorCodeTexts.h"
#include "core/StatusEvent.h"
#include "core/Utils.h"
#include "core/Xml2Document.h"
#include "sysdesc/SysDesController.h"
#include "harness/MessageData.h"
#include "platform/TestHold.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <cstdint>

namespace {

const char* const kCreate = "RunningState::CreateMessageData";
const char* const kProcess = "RunningState::ProcessMessage";

}  // namespace

RunningState::~RunningState() = default;

void RunningState::Leave()
{
    // Stopping the shutdown timer here keeps its callback from firing after the controller has
    // left this state.
    if (shutdownTimer_)
        shutdownTimer_->Stop();
}

int RunningState::AdvanceStep()
{
    Aggregation& steps = Steps();
    ControllerState& state = State();
    const MeasureItem* previous = steps.GetCurrentMeasureItem();
    // The first-run flag is handed to NextMeasureItem once and then cleared, so that only the
    // first call after a start or resume takes the step under the cursor.
    MeasureItem* next = steps.NextMeasureItem(state.GetFirstRun());
    state.SetFirstRun(false);
    // The first step of a run or a resume is the one under the cursor: it
    // follows no checkpoint of its own.
    consecutiveCheckpoint_ = previous && next && previous != next &&
                             previous->GetKeyword() == StepKeyword::Checkpoint &&
                             next->GetKeyword() == StepKeyword::Checkpoint;
    // Running out of steps ends the run.
    if (!next)
        return StateKey::Done;
    state.SetCurrentIteration(steps.GetCurrentIteration());
    state.SetMeasureItemIndex(next->GetIndex());
    return SendNextStep(next);
}

int RunningState::SendNextStep(MeasureItem* step)
{
    // The previous request is dropped first, so an answer can never be matched to a step that was
    // skipped or failed to send.
    request_.reset();
    ControllerState& state = State();
    const int type = step ? Aggregation::LookupMessageType(step->GetKeyword()) : 0;
    switch (type) {
    case MessageType::RequestProcessIdleTasks:
        if (!state.GetProcessIdleTask()) {
            wxLogVerbose("%s: Don't process idle tasks.", kCreate);
            return AdvanceStep();
        }
        break;
    case MessageType::RequestRunSystemConfig:
        if (state.GetNoAutoConfig() == 1) {
            wxLogVerbose("%s: Noautoconfig mode set. Don't process system config request.", kCreate);
            return AdvanceStep();
        }
        wxLogVerbose("%s: Noautoconfig mode is not set. Process system config request.", kCreate);
        break;
    case MessageType::BatteryStatus:
        wxLogVerbose("%s: determine whether to transition the controller to the battery state", kCreate);
        // A run without conditioning hands over to the battery state as soon as it reaches this
        // step. A conditioning run skips the step until it is inside an iteration numbered above
        // 0.
        if (!state.GetConditioningRun()) {
            wxLogVerbose("%s: transitioning to battery state", kCreate);
            return StateKey::Battery;
        }
        if (step->IsInIteration() && Steps().GetCurrentIteration() > 0) {
            wxLogVerbose("%s: completed system conditioning, transition the controller to the battery state",
                         kCreate);
            return StateKey::Battery;
        }
        wxLogVerbose("%s: do system conditioning before transtioning to the battery state", kCreate);
        return AdvanceStep();
    default:
        break;
    }
    auto request = std::make_unique<MessageData>();
    if (!CreateMessageData(step, *request)) {
        wxLogError("%s: failed to create message data", kCreate);
        return StateKey::Error;
    }
    request_ = std::move(request);
    wxLogVerbose("%s: send message now", kCreate);
    // Timer state 0 is stored before sending. ProcessTimer then processes the answer again rather
    // than resending the step.
    state.SetTimerState(0);
    if (Controller().SendToHarness(*request_)) {
        wxLogVerbose("%s: message was sent successfully", kCreate);
        return StateKey::Stay;
    }
    wxLogError("%s: failed to send a request message data over to the harness", kCreate);
    Fail(2006);
    return StateKey::Error;
}

bool RunningState::SaveStateFile(const char* where)
{
    // On failure the error is recorded and the log flushed before returning false, and every
    // caller then stops its own step.
    if (State().Save(ControllerState::GetStateFileName()))
        return true;
    wxLogError("%s: failed to save controller state", where);
    Fail(2007);
    Controller().FlushLog();
    return false;
}

bool RunningState::SaveResultsFile(const char* where)
{
    wxLogVerbose("%s: saving results file", where);
    if (Results().Save(State().GetResultsFileName()))
        return true;
    wxLogError("%s: failed to save results file", where);
    Fail(2008);
    Controller().FlushLog();
    return false;
}

// The controller state before a request after which the machine restarts.
void RunningState::PrepareRestart(bool restarts)
{
    // The current script count is stored as the one at the restart. The restart id is set only
    // when the machine really restarts, and it is left empty otherwise.
    ControllerState& state = State();
    state.SetResume(true);
    state.SetExpectedDisconnect(true);
    state.SetRebootScriptCount(state.GetScriptCount());
    state.SetRestartFrom(restarts ? state.GetBootId() : wxString());
}

bool RunningState::SetScenario(const MeasureItem& step, MessageData& request, const char* label, int* scriptCount)
{
    ScenarioFacts facts;
    // The read fails the step with 2001. The log line names the step's label, or the run-scenario
    // case when there is no label.
    if (!Controller().GetScenarioSource().Read(step.GetValue(), step.GetSection(), !State().GetDebug(), facts)) {
        if (label)
            wxLogVerbose("%s: failed to read scenario file %s during %s", kCreate, step.GetValue(), label);
        else
            wxLogVerbose("%s: failed to read scenario file %s for run scenario", kCreate, step.GetValue());
        Fail(2001);
        return false;
    }
    request.SetString("scenario", facts.document);
    // Only the run-scenario step passes a counter. It alone sets the minimum iterations and learns
    // how many scripts the scenario has.
    if (scriptCount) {
        State().SetMinIters(facts.minIterations);
        wxLogVerbose("Setting statefile miniters to %d", facts.minIterations);
        *scriptCount = facts.scriptCount;
    }
    return true;
}

bool RunningState::CreateMessageData(MeasureItem* step, MessageData& request)
{
    if (!step) {
        wxLogError("%s: measure item is not set to an instance of an object", kCreate);
        return false;
    }
    ControllerState& state = State();
    const int type = Aggregation::LookupMessageType(step->GetKeyword());
    request.SetType(type);
    switch (type) {
    case MessageType::RequestReboot: {
        wxLogVerbose("%s: sending reboot message", kCreate);
        // The harness bypasses the reboot only when both are set.
        PrepareRestart(!(state.GetNoReboot() && state.GetDebug()));
        Controller().FlushLog();
        request.SetBool("noreboot", state.GetNoReboot());
        request.SetBool("debug", state.GetDebug());
        // The state is saved before the request is sent, so a resume after the reboot finds the
        // run where it left off.
        const bool saved = SaveStateFile(kCreate);
        Controller().FlushLog();
        return saved;
    }
    case MessageType::RequestIdle:
        wxLogVerbose("%s: sending idle message", kCreate);
        request.SetLong("waittime", step->GetWaitTime());
        request.SetLong("measuretime", step->GetMeasureTime());
        return true;
    case MessageType::RequestRunScenario: {
        wxLogVerbose("%s: sending %s scenario file (section:%s)", kCreate, step->GetValue(), step->GetSection());
        int scripts = 0;
        if (!SetScenario(*step, request, nullptr, &scripts))
            return false;
        request.SetString("section", step->GetSection());
        // The script count sent is the count before this scenario. For example, with 10 scripts
        // counted and a scenario of 4, the request says 10 and the state then holds 14.
        request.SetLong("scriptcount", state.GetScriptCount());
        request.SetLong("totalscripts", state.GetTotalScripts());
        request.SetDouble("idlemult", state.GetIdleMult());
        request.SetString("wirelessipaddress", state.GetWirelessIpAddress());
        state.SetScriptCount(state.GetScriptCount() + scripts);
        return true;
    }
    case MessageType::RequestCheckSecurity:
    case MessageType::RequestDecrypt:
    case MessageType::RequestEncrypt: {
        const char* label = type == MessageType::RequestCheckSecurity ? "security check"
                            : type == MessageType::RequestDecrypt     ? "decrypting applications"
                                                                      : "encrypting applications";
        wxLogVerbose("%s: sending %s scenario file (%s)", kCreate, step->GetValue(), label);
        return SetScenario(*step, request, label, nullptr);
    }
    case MessageType::RequestProcessIdleTasks:
        wxLogVerbose("%s: sending process idle task message", kCreate);
        request.SetLong("preidle", step->GetPreIdle());
        request.SetLong("postidle", step->GetPostIdle());
        return true;
    case MessageType::RequestCheckpoint:
        wxLogVerbose("%s: enter checkpoint", kCreate);
        // The second of two checkpoints in a row saves nothing, because the first one already
        // saved the same state.
        if (consecutiveCheckpoint_) {
            wxLogVerbose("%s: found two consecutive checkpoints, save is not required", kCreate);
            return true;
        }
        wxLogVerbose("%s: saving state file", kCreate);
        // The retry count goes back to 0 before both files are saved. The state file is saved
        // first, and the results file is skipped if that fails.
        state.SetRetryCount(0);
        if (!SaveStateFile(kCreate) || !SaveResultsFile(kCreate))
            return false;
        Controller().FlushLog();
        platform::HoldForTest("checkpoint-saved");
        return true;
    case MessageType::RequestCleanPrefetchFolder:
        wxLogVerbose("%s: send request to delete prefetch folder", kCreate);
        return true;
    case MessageType::RequestVerifySettings: {
        wxLogVerbose("%s: requesting harness to verify current settings", kCreate);
        // "<width> x <height>": the second token is the separator.
        const wxArrayString tokens = SplitString(state.GetScreenResolution(), " ");
        request.SetString("originalwidth", tokens.size() > 0 ? tokens[0] : wxString());
        request.SetString("originalheight", tokens.size() > 2 ? tokens[2] : wxString());
        request.SetBool("nosysinfo", state.GetNoSysInfo());
        return true;
    }
    case MessageType::RequestGetSystemDescription:
        wxLogVerbose("%s: requesting system information from the harness", kCreate);
        request.SetBool("nosysinfo", state.GetNoSysInfo());
        request.SetBool("debug", state.GetDebug());
        return true;
    case MessageType::RequestRunSystemConfig: {
        // The settings program and the restart it asks for are one step: the
        // state saved for the restart takes this step again, so that a restart
        // in the middle of it (a crash, a power cut) applies the rest instead
        // of going on without the settings. Run again after its own restart,
        // the program finds everything set and asks for no further one. The
        // runs are counted until one is answered, so that a setting that asks
        // for a restart every time ends the run instead of looping.
        const int runs = state.GetRetryCount() + 1;
        if (runs > kMaxSettingsRuns) {
            wxLogError("%s: the settings program asked for a restart at each of its %d runs", kCreate,
                       kMaxSettingsRuns);
            Fail(kSettingsFailed);
            state.SetErrorMessage(wxString::Format("%s: the settings asked for a restart at each of %d runs",
                                                   ErrorCodeTexts().GetText(kSettingsFailed), kMaxSettingsRuns));
            return false;
        }
        PrepareRestart(true);
        state.SetRetryCount(runs);
        state.SetMinIters(0);
        // Noautoconfig 1 makes SendNextStep skip this step, so the value stored here does not.
        state.SetNoAutoConfig(2);
        // The first-run flag is set only while the state is saved, so a resume takes this same
        // step again; it is then cleared so the current run moves on normally.
        state.SetFirstRun(true);
        const bool stateSaved = SaveStateFile(kCreate);
        state.SetFirstRun(false);
        if (!stateSaved)
            return false;
        Results().SetSysInfo("<sysinfo/>");
        if (!SaveResultsFile(kCreate))
            return false;
        Controller().FlushLog();
        wxLogVerbose("%s: sending run preflight message", kCreate);
        request.SetString("configfile", "Tidewell 2014");
        return true;
    }
    default:
        wxLogVerbose("%s: unhandled message type (MSG ID: %s (%d))", kCreate, step->GetKeyword(), type);
        Fail(2002);
        return false;
    }
}

int RunningState::ProcessMessage()
{
    ControllerState& state = State();
    // A cancel by the user is checked before the answer, so it ends the run even when a valid
    // answer is waiting.
    if (state.GetStopBenchmark()) {
        wxLogVerbose("%s: the user has cancelled the run", kProcess);
        Fail(2012);
        return StateKey::Error;
    }
    const auto response = state.GetResponse();
    // A missing answer, no request waiting, or an answer to another request type all fail with
    // 2005.
    if (!response || !request_ || !response->IsResponseTo(request_->GetType())) {
        Fail(2005);
        return StateKey::Error;
    }
    // In debug the script log is written before the status is checked, so failing scenarios leave
    // their log as well.
    if (state.GetDebug() && response->IsResponseTo(MessageType::RequestRunScenario))
        AppendScriptLog(*response);
    int status = 0;
    if (!ReadStatus(*response, status, kProcess))
        return StateKey::Error;
    if (status != 0)
        return ProcessFailure(*response, status);
    return ProcessSuccess(*response);
}

int RunningState::ProcessTimer()
{
    // Timer state 1 (only ever read from a stored controller state) asks for
    // the step under the cursor to be sent again; otherwise the answer
    // already received is gone through once more.
    if (State().GetTimerState() == 1) {
        MeasureItem* step = Steps().GetCurrentMeasureItem();
        return step ? SendNextStep(step) : StateKey::Done;
    }
    return ProcessMessage();
}

wxString RunningState::RunDescription(const wxString& scenario) const
{
    // The iteration and the retry count are taken from the live state, so the text describes the
    // step being processed.
    const MeasureItem* step = Steps().GetCurrentMeasureItem();
    return wxString::Format("%s, Version: %s, Project: %s, Scenario: %s, Section: %s, Iteration: %d, Retry: %d",
                            GetProductName(), GetVersionString(), State().GetProjectName(), scenario,
                            step ? step->GetSection() : wxString(), Steps().GetCurrentIteration(),
                            State().GetRetryCount());
}

int RunningState::ProcessFailure(const MessageData& response, int status)
{
    ControllerState& state = State();
    wxString text;
    response.GetString("errormessage", text);
    if (response.IsResponseTo(MessageType::RequestRunScenario)) {
        wxString name;
        response.GetString("name", name);
        const wxString line = "ERROR: " + RunDescription(name);
        // Held back only once the battery's threshold reading was taken, when
        // the machine going down is what ends the scripts. A disconnect still
        // expected from the restart that this run resumed after (a harness
        // beside the controller loses no link to it) says nothing of the
        // battery: a script killed before the threshold is the run's error.
        const bool thresholdReached = state.GetBattery() && state.GetCompletedRun();
        // The status must be above 0x40000000 as a signed 32-bit value, the battery threshold must
        // have been reached and a disconnect must be expected. Only then does the error wait for
        // the shutdown timer instead of ending the run.
        if (static_cast<int32_t>(status) > 0x40000000 && thresholdReached && state.GetExpectedDisconnect()) {
            wxLogMessage("Translating error code (%d) to success due to possible shutdown", status);
            wxLogMessage("Waiting %d seconds for system shutdown", kShutdownWaitSeconds);
            state.SetShutdownMessage(line);
            StartShutdownTimer();
            return StateKey::Stay;
        }
        wxLogMessage("%s", line);
    }
    wxLogMessage("%s: %s (%d)", kProcess, text, status);
    // Any other failure is stored in the controller state with the harness's own text and status.
    state.SetErrorCode(status);
    state.SetErrorMessage(text);
    return StateKey::Error;
}

int RunningState::ProcessSuccess(const MessageData& response)
{
    switch (request_->GetType()) {
    case MessageType::RequestIdle:
        // The harness keeps the machine idle; the battery polling, a stop
        // or a lost connection ends the run from here.
        return StateKey::Stay;
    case MessageType::RequestRunScenario:
        // The result is recorded and the results file saved before the next step, so a crash later
        // in the run keeps this score.
        RecordScenarioResult(response);
        wxLogVerbose("%s: saving results file", kProcess);
        Results().Save(State().GetResultsFileName());
        return AdvanceStep();
    case MessageType::RequestCheckSecurity:
        wxLogVerbose("%s: security check completed successfully", kProcess);
        return AdvanceStep();
    case MessageType::RequestCleanPrefetchFolder:
        wxLogVerbose("%s: prefetch folder has been deleted", kProcess);
        return AdvanceStep();
    case MessageType::RequestCheckpoint:
        wxLogVerbose("%s: checkpoint completed successfully", kProcess);
        return AdvanceStep();
    case MessageType::RequestDecrypt:
        wxLogVerbose("%s: decryption has completed successfully", kProcess);
        return AdvanceStep();
    case MessageType::RequestEncrypt:
        wxLogVerbose("%s: encryption has completed successfully", kProcess);
        return AdvanceStep();
    case MessageType::RequestGetSystemDescription: {
        wxLogVerbose("%s: received system information", kProcess);
        wxString text;
        response.GetString("doc", text);
        Xml2Document document;
        // The text is stored in the results only when it loads. The stored copy is then rebuilt
        // from the loaded document for the system description reader.
        if (document.LoadFromString(text, false))
            Results().SetSysInfo(document.ToString(true));
        Xml2Document stored;
        stored.LoadFromString(document.ToString(true), false);
        SysDesController description(stored.GetRoot());
        // The screen resolution is kept for the later settings check, and only when system
        // information is wanted.
        if (!State().GetNoSysInfo()) {
            State().SetScreenResolution(description.GetCurrentResolution());
            wxLogVerbose("%s: save current screen resolution %s", kProcess, State().GetScreenResolution());
        }
        return AdvanceStep();
    }
    case MessageType::RequestVerifySettings:
        wxLogVerbose("%s: completed settings verification", kProcess);
        return AdvanceStep();
    case MessageType::RequestReboot:
        wxLogVerbose("%s: machine under test is about to reboot...", kProcess);
        return StateKey::Reconnect;
    case MessageType::RequestProcessIdleTasks:
        wxLogVerbose("%s: finished process idle tasks", kProcess);
        return AdvanceStep();
    case MessageType::RequestRunSystemConfig: {
        wxLogVerbose("%s: finished running preflight", kProcess);
        bool restart = false;
        // A missing restart value reads as false.
        response.GetBool("restart", restart);
        if (restart) {
            // The harness restarts the machine now: the run goes on once it
            // is back, from a boot that must be another one.
            wxLogVerbose("%s: machine under test is about to reboot for its settings...", kProcess);
            return StateKey::Reconnect;
        }
        // No restart follows: the boot stays the same.
        State().SetRestartFrom(wxString());
        // Taken again after its own restart, the step found everything set:
        // the check after that restart has been made, and no other is due.
        if (State().GetRetryCount() > 1)
            State().SetNoAutoConfig(0);
        // The step is complete: its runs count no further.
        State().SetRetryCount(0);
        return AdvanceStep();
    }
    default:
        Fail(2004);
        return StateKey::Error;
    }
}

void RunningState::RecordScenarioResult(const MessageData& response)
{
    const char* where = kProcess;
    ControllerState& state = State();
    const MeasureItem* step = Steps().GetCurrentMeasureItem();
    const int iteration = Steps().GetCurrentIteration();
    // Only steps of the "scripts" section produce results.
    if (!step || step->GetSection() != "scripts")
        return;
    // A conditioning run records nothing outside its iterations or before iteration 1.
    if (state.GetConditioningRun() && (!step->IsInIteration() || iteration <= 0))
        return;
    wxString name, version;
    double score = 0.0;
    response.GetString("name", name);
    response.GetString("version", version);
    response.GetDouble("score", score);

    auto item = std::make_unique<ResultItem>(*step);
    item->SetScore(score);
    item->SetIteration(iteration);
    item->SetName(name);
    item->SetVersion(version);
    ResultsFile& results = Results();
    results.AddResultItem(std::move(item));
    const IClock& clock = Controller().GetClock();
    // Each result adds a battery point of the minutes since the start, marked with "i".
    state.AddBatteryPoint(wxString::Format("%d,i", MinutesBetween(state.GetStartTimestamp(), clock.Now())));
    results.SetIterationCount(iteration);

    // The estimated performance is the plain mean of every iteration result so far. For example,
    // scores of 10, 20 and 30 give 20.
    double sum = 0.0;
    const int count = results.GetIterationItemCount();
    for (int i = 0; i < count; ++i)
        sum += results.GetResultItem(i)->GetScore();
    const double performance = count > 0 ? sum / count : 0.0;
    BatteryEstimator estimator(state, clock);
    const double battery = estimator.BatteryEstimate(Controller().GetBatteryLevel());
    if (state.GetDebug())
        wxLogVerbose("%s: estimated performance is %.2f and estimated battery is %.2f", where, performance, battery);
    StatusEvent event;
    event.SetEstimatedPerformance(performance);
    event.SetEstimatedBattery(battery);
    // The status event is sent only when the controller has an owner to receive it.
    if (wxEvtHandler* owner = Controller().GetOwner())
        owner->ProcessEvent(event);
}

void RunningState::AppendScriptLog(const MessageData& response)
{
    wxString log, name;
    response.GetString("log", log);
    response.GetString("name", name);
    const wxString header = "// Benchmark: " + RunDescription(name) + "\r\n";
    // The file is opened in binary append mode, so the logs of all scenarios pile up in one file.
    // If it cannot be opened, the log is silently dropped.
    wxFFile file(State().GetProjectDir() + "scriptlog.txt", "ab");
    if (!file.IsOpened())
        return;
    file.Write(header, wxConvUTF8);
    file.Write(log, wxConvUTF8);
}

void RunningState::StartShutdownTimer()
{
    // The timer is created once and reused, and each call restarts its full wait.
    if (!shutdownTimer_) {
        shutdownTimer_ = Controller().GetTimerSource().CreateTimer(ControllerEventId::ShutdownTimer,
                                                                  [this] { Controller().OnShutdownTimeout(); });
    }
    shutdownTimer_->Start(kShutdownWaitSeconds * 1000);
}

double BatteryEstimator::BatteryEstimate(double level)
{
    // The battery points are scanned only until enough changes have been found. After that, later
    // calls skip the scan.
    if (changes_ < kMinChanges) {
        const wxArrayString tokens = SplitString(state_.GetBatteryPoints(), ",", wxTOKEN_RET_EMPTY_ALL);
        double previous = -1.0;
        // Only the values at odd positions are compared, and one that cannot be read counts as 0.
        for (size_t i = 1; i < tokens.size() && changes_ < kMinChanges; i += 2) {
            double value = 0.0;
            if (!tokens[i].ToCDouble(&value))
                value = 0.0;
            if (value != previous) {
                ++changes_;
                previous = value;
            }
        }
        // Too few changes resets the count to zero, so the next call counts again from the start
        // instead of adding to a partial count.
        if (changes_ < kMinChanges)
            changes_ = 0;
    }
    if (changes_ < kMinChanges)
        return -1.0;
    const int minutes = MinutesBetween(state_.GetStartTimestamp(), clock_.Now());
    // The level is a fraction of a full battery. For example, 30 minutes at a level of 0.4 gives
    // 30 * 100 / (100 - 40) = 50.
    const double estimate = static_cast<double>(minutes * 100) / (100.0 - level * 100.0);
    wxLogVerbose("BatteryEstimate:  %f = ( %d * 100 ) / (100 - (%f * 100 ) )", estimate, minutes, level);
    return estimate;
}
