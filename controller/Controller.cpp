#include "controller/Controller.h"

#include "controller/Aggregation.h"
#include "controller/AggregationKeywords.h"
#include "controller/BatteryState.h"
#include "controller/ConnectionStates.h"
#include "controller/ControllerEvents.h"
#include "controller/ControllerState.h"
#include "controller/EndStates.h"
#include "controller/HeadlessRetryPrompt.h"
#include "controller/HeadlessVerifyPrompt.h"
#include "controller/HeadlessWaitPrompt.h"
#include "controller/ResultsFile.h"
#include "controller/RunningState.h"
#include "controller/VerifyConfigState.h"
#include "core/BufferLog.h"
#include "core/ErrorCodeTexts.h"
#include "core/NumberText.h"
#include "core/StatusEvent.h"
#include "core/Utils.h"
#include "core/Xml2Schema.h"
#include "harness/Message.h"
#include "harness/MessageData.h"
#include "harness/MessageFrame.h"
#include "platform/FreedMemory.h"
#include "platform/TestHold.h"

#include <wx/log.h>

namespace {

// A second log record type that the harness sends as a warning.
constexpr int kLogWarningToo = 0x8005;
// "Lost connection to the harness": also what a battery phase records whose
// link was lost for a while.
constexpr int kLinkLost = 2003;
// What a controller hears when the harness server refuses it: the connection
// closes before a byte of it was read or answered.
const char* const kClosedBeforeAnswering =
    "Lost connection to the harness: it closed the connection before answering (it refused this controller, or "
    "does not allow it; the window of Tidewell 2014 Server on the notebook says why)";

}  // namespace

Controller::Controller(wxEvtHandler* owner)
    : IController(owner),
      aggregation_(std::make_unique<Aggregation>()),
      controllerState_(std::make_unique<ControllerState>()),
      results_(std::make_unique<ResultsFile>()),
      clock_(std::make_unique<SystemClock>()),
      timers_(std::make_unique<WxTimerSource>()),
      retryPrompt_(std::make_unique<HeadlessRetryPrompt>([this]() -> ITimerSource& { return *timers_; })),
      waitPrompt_(std::make_unique<HeadlessWaitPrompt>()),
      verifyPrompt_(std::make_unique<HeadlessVerifyPrompt>()),
      scenarioSource_(std::make_shared<ScenarioFileSource>()),
      stateFilePath_(ControllerState::GetStateFileName())
{
    aggregation_->SetScenarioSource(scenarioSource_);
    Bind(wxEVT_SOCKET, &Controller::OnResponseData, this, ControllerEventId::Socket);
    Bind(DialogExitEventType, &Controller::OnDialogExit, this, ControllerEventId::DialogExit);
}

Controller::~Controller()
{
    DeleteStates();
    StopBatteryTimer();
    message_.reset();
    Xml2Schema::FreeSearchPath();
}

void Controller::SetTimerSource(std::unique_ptr<ITimerSource> timers)
{
    // Timers made by the previous source go with the states that hold them.
    DeleteStates();
    StopBatteryTimer();
    timers_ = std::move(timers);
}

void Controller::DeleteStates()
{
    current_ = nullptr;
    states_.clear();
}

bool Controller::Start()
{
    DeleteStates();
    requestOutstanding_ = false;
    answeredInRun_ = false;
    watch_ = ConnectionWatch();
    stalled_ = wxTimeSpan();
    powerOff_ = NotebookPowerOff();
    states_[StateKey::Ready] = std::make_unique<ReadyState>(this, "Ready state");
    states_[StateKey::Connected] = std::make_unique<ConnectedState>(this, "Connected state");
    states_[StateKey::VerifyConfig] = std::make_unique<VerifyConfigState>(this, "Verify config state");
    states_[StateKey::Reconnect] = std::make_unique<ReconnectState>(this, "Reconnect state");
    states_[StateKey::Running] = std::make_unique<RunningState>(this, "Running state");
    states_[StateKey::Battery] = std::make_unique<BatteryState>(this, "Battery state");
    states_[StateKey::Done] = std::make_unique<DoneState>(this, "Completed state");
    states_[StateKey::Cancel] = std::make_unique<CancelState>(this, "Cancel state");
    states_[StateKey::Error] = std::make_unique<ErrorState>(this, "Error State");
    current_ = states_[StateKey::Ready].get();
    StateChangedEvent event(current_->GetId());
    if (GetOwner())
        GetOwner()->ProcessEvent(event);
    current_->Enter();
    return true;
}

bool Controller::Run()
{
    const char* where = "Controller::Run";
    if (!message_) {
        wxLogError("%s: there is no channel to the harness", where);
        return false;
    }
    if (message_->IsConnected(0)) {
        wxLogVerbose("%s: controller is already connected to harness", where);
        return true;
    }
    if (GetStateId() != StateId::Ready) {
        wxLogError("%s: the current state (%d) when trying to start the controller is invalid", where, GetStateId());
        return false;
    }
    if (!message_->Connect()) {
        wxLogError("%s: unable to connect to harness", where);
        return false;
    }
    heardOnLink_ = false;
    Transition(StateKey::Connected);
    return true;
}

bool Controller::Reconnect()
{
    const char* where = "Controller::Reconnect";
    if (message_ && message_->IsConnected(0)) {
        wxLogVerbose("%s: already connected", where);
        return true;
    }
    if (GetStateId() != StateId::Reconnect) {
        wxLogError("%s: current state is not reconnect state", where);
        return false;
    }
    if (!message_ || !message_->Connect()) {
        wxLogVerbose("%s: unable to reconnect", where);
        return false;
    }
    heardOnLink_ = false;
    wxLogVerbose("%s: reconnected to harness", where);
    return true;
}

bool Controller::Abort()
{
    const char* where = "Controller::Abort";
    const bool connected = message_ && message_->IsConnected(0);
    // Before the run and after its end there is nothing to stop.
    if (!current_ || IsFinal() || (!connected && GetStateId() == StateId::Ready))
        return false;
    controllerState_->SetStopBenchmark(true);
    current_->CloseDialog();
    StopBatteryTimer();
    if (connected) {
        if (!SendToHarness(MessageData(MessageType::InterruptHalt))) {
            wxLogError("%s: failed to send a halt message data over to the harness", where);
            controllerState_->SetErrorCode(2006);
            controllerState_->SetErrorMessage(wxString());
            Transition(StateKey::Error);
            return true;
        }
        // The answer to the halted request (or the end of the retry prompt)
        // ends the run.
        if (requestOutstanding_ || GetStateId() == StateId::Error)
            return true;
    }
    // Nothing is on its way that could end the run (waiting between
    // requests, or for the harness to come back): end it now.
    wxLogVerbose("%s: no answer is awaited, the run ends now", where);
    controllerState_->SetErrorCode(2012);
    controllerState_->SetErrorMessage(ErrorCodeTexts().GetText(2012));
    Transition(StateKey::Error);
    return true;
}

bool Controller::Disconnect()
{
    if (message_ && message_->IsConnected(0))
        return message_->Close(0);
    return true;
}

void Controller::SetMessage(Message* message)
{
    message_.reset(message);
}

void Controller::SetControllerState(ControllerState* state)
{
    controllerState_.reset(state ? state : new ControllerState());
}

void Controller::SetAggregation(Aggregation* aggregation)
{
    aggregation_.reset(aggregation ? aggregation : new Aggregation());
    aggregation_->SetScenarioSource(scenarioSource_);
}

void Controller::SetScenarioSource(std::shared_ptr<IScenarioSource> source)
{
    scenarioSource_ = std::move(source);
    aggregation_->SetScenarioSource(scenarioSource_);
}

void Controller::NewResultsFile()
{
    results_ = std::make_unique<ResultsFile>();
}

void Controller::FlushLog()
{
    if (auto* log = dynamic_cast<BufferLog*>(wxLog::GetActiveTarget()))
        log->FlushToFile();
}

void Controller::SetLogFlush()
{
    if (auto* log = dynamic_cast<BufferLog*>(wxLog::GetActiveTarget()))
        log->SetWriteThrough();
}

wxString Controller::GetStateName() const
{
    return current_ ? current_->GetName() : wxString();
}

int Controller::GetStateId() const
{
    return current_ ? current_->GetId() : 0;
}

bool Controller::IsFinal() const
{
    const int id = GetStateId();
    return id == StateId::Done || id == StateId::Cancel;
}

IState* Controller::StateOf(int key) const
{
    const auto found = states_.find(key);
    return found == states_.end() ? nullptr : found->second.get();
}

void Controller::Transition(int key)
{
    const char* where = "Controller::Transition";
    if (key == StateKey::Stay || !current_)
        return;
    if (transitioning_) {
        // Asked for from inside a state change (the owner's handler of the
        // change, as a stop from the window does, or a state's entry): taken
        // by the transition under way once its step is done, never nested.
        pendingKey_ = key;
        return;
    }
    IState* next = StateOf(key);
    if (!next || next->GetId() == current_->GetId())
        return;
    if (IsFinal()) {
        // Done and Cancel are final: a late event cannot restart the run.
        wxLogVerbose("%s: the run has ended in the %s, the %s is not entered", where, current_->GetName(),
                     next->GetName());
        return;
    }
    transitioning_ = true;
    pendingKey_ = StateKey::Stay;
    do {
        wxLogVerbose("%s: transition the controller from %s to the %s", where, current_->GetName(), next->GetName());
        FlushLog();
        current_->Leave();
        current_ = next;
        wxLogVerbose("%s: the controller is in the %s", where, current_->GetName());
        StateChangedEvent event(current_->GetId());
        if (GetOwner())
            GetOwner()->ProcessEvent(event);
        int following = TakePendingKey();
        if (following == StateKey::Stay || StateOf(following) == current_) {
            following = current_->Enter();
            const int asked = TakePendingKey();
            if (asked != StateKey::Stay)
                following = asked;
        } else {
            wxLogVerbose("%s: the %s is left before it is entered", where, current_->GetName());
        }
        IState* chained = following == StateKey::Stay ? nullptr : StateOf(following);
        next = chained ? chained : current_;
    } while (next->GetId() != current_->GetId() && !IsFinal());
    transitioning_ = false;
}

int Controller::TakePendingKey()
{
    const int key = pendingKey_;
    pendingKey_ = StateKey::Stay;
    return key;
}

bool Controller::SendToHarness(const MessageData& payload)
{
    if (!message_ || !message_->Send(payload, true, 0))
        return false;
    if (payload.IsRequest())
        requestOutstanding_ = true;
    return true;
}

void Controller::StopTimers()
{
    StopBatteryTimer();
    for (auto& entry : states_)
        entry.second->Leave();
}

void Controller::OnResponseData(wxSocketEvent& event)
{
    if (!message_)
        return;
    switch (event.GetSocketEvent()) {
    case wxSOCKET_INPUT: {
        if (IsRemote()) {
            const wxTimeSpan lost = watch_.Heard(clock_->Now());
            if (lost.IsPositive()) {
                ReportLinkLoss(lost);
                PostStatusText(ConnectionWatch::BackText(lost));
            }
        }
        MessageData message;
        if (message_->Receive(message, 0)) {
            heardOnLink_ = true;
            ProcessResponseMessage(std::move(message));
        }
        break;
    }
    case wxSOCKET_LOST:
        OnConnectionLost();
        break;
    default:
        break;
    }
}

void Controller::OnConnectionLost()
{
    const char* where = "Controller::OnResponseData";
    wxLogVerbose("%s: lost connection to harness", where);
    requestOutstanding_ = false;
    if (controllerState_->GetCompletedRun()) {
        wxLogVerbose("%s: ignore connection lost when the run is completed", where);
        message_->Close(0);
        if (IsRemote() && controllerState_->GetBattery() && controllerState_->GetStartTimestamp().IsValid())
            AnnouncePoweredOff();
        return;
    }
    if (GetStateId() == StateId::Error) {
        wxLogVerbose("%s: lost connection while the controller in the error state, transition to done state", where);
        message_->Close(0);
        Transition(StateKey::Done);
        return;
    }
    if (controllerState_->GetExpectedDisconnect()) {
        wxLogVerbose("%s: connection lost was expected", where);
        MessageData message;
        while (message_->Receive(message, 0))
            ProcessResponseMessage(std::move(message));
        message_->Close(0);
        controllerState_->SetExpectedDisconnect(false);
        if (GetStateId() == StateId::Running) {
            wxLogVerbose("%s: lost connection before receiving a response message from harness", where);
            // A remote harness that restarts right after answering the
            // settings program takes the next request down with it: that
            // step is sent again once reconnected. The settings program
            // itself, restarting before its answer, has done its work.
            const MeasureItem* lost = aggregation_ ? aggregation_->GetCurrentMeasureItem() : nullptr;
            if (lost && lost->GetKeyword() != StepKeyword::RunSystemConfig)
                controllerState_->SetFirstRun(true);
            Transition(StateKey::Reconnect);
        }
        return;
    }
    if (IsRemote() && InBatteryPhase()) {
        // What the harness said before it went (its note of a power off)
        // counts first.
        MessageData message;
        while (message_->Receive(message, 0))
            ProcessResponseMessage(std::move(message));
        message_->Close(0);
        if (InBatteryPhase())
            EndRemoteBatteryPhase();
        else if (GetStateId() == StateId::Error)
            Transition(StateKey::Done);
        return;
    }
    wxLogError("%s: unexpectedly lost connection to the harness", where);
    message_->Close(0);
    controllerState_->SetErrorCode(kLinkLost);
    controllerState_->SetErrorMessage(wxString());
    if (!heardOnLink_) {
        wxLogError("%s: %s", where, kClosedBeforeAnswering);
        controllerState_->SetErrorMessage(kClosedBeforeAnswering);
        // Refused at the start of a fresh run, before its first step: the
        // run has changed nothing on the notebook. A resumed run has (its
        // restart came from a step), as has one that sent a step already.
        if (!answeredInRun_ && controllerState_->GetFirstRun() && controllerState_->GetRestartFrom().empty())
            controllerState_->SetChangedNothing(true);
    }
    Transition(StateKey::Error);
}

void Controller::ProcessResponseMessage(MessageData&& message)
{
    if (message.IsLog()) {
        StatusMessage(message);
    } else if (message.IsStatus()) {
        ProcessStatusUpdate(message);
    } else if (message.IsResponse()) {
        requestOutstanding_ = false;
        answeredInRun_ = true;
        const bool large = message.TextLength() >= messageframe::kLargeTextBytes;
        controllerState_->SetResponse(std::make_shared<const MessageData>(std::move(message)));
        if (current_)
            Transition(current_->ProcessMessage());
        if (large)
            platform::ReturnFreedMemory();
    } else if (message.IsBattery()) {
        ProcessBatteryMessage(message);
    } else {
        wxLogVerbose("%s: invalid response message (%d)", "Controller::ProcessResponseMessage", message.GetType());
        controllerState_->SetErrorCode(2004);
        controllerState_->SetErrorMessage(wxString());
        Transition(StateKey::Error);
    }
}

void Controller::StatusMessage(const MessageData& message)
{
    wxString text;
    message.GetString("msg", text);
    // The text comes from the harness: always an argument, never a format.
    switch (message.GetType()) {
    case MessageType::LogMessage:
        wxLogMessage("%s", text);
        break;
    case MessageType::LogError:
        wxLogError("%s", text);
        break;
    case MessageType::LogInfo:
        wxLogVerbose("%s", text);
        break;
    case MessageType::LogWarning:
    case kLogWarningToo:
        wxLogWarning("%s", text);
        break;
    default:
        wxLogError("%s: invalid message type (%d)", "Controller::StatusMessage", message.GetType());
        break;
    }
}

namespace {

bool Flag(const MessageData& message, const char* key)
{
    bool value = false;
    message.GetBool(key, value);
    return value;
}

}  // namespace

void Controller::ProcessStatusUpdate(const MessageData& message)
{
    StatusEvent event;
    wxString text;
    if (Flag(message, "statusmessageValid")) {
        message.GetString("statusmessage", text);
        event.SetStatusMessage(text);
    }
    if (Flag(message, "progressValid")) {
        int progress = -1;
        if (!message.GetInt("progress", progress))
            progress = -1;
        event.SetProgress(progress);
    }
    if (Flag(message, "scenarioValid")) {
        text.clear();
        message.GetString("scenario", text);
        event.SetScenario(text);
    }
    if (Flag(message, "projectValid")) {
        text.clear();
        message.GetString("project", text);
        event.SetProject(text);
    }
    if (Flag(message, "batterypercentValid")) {
        const bool plugged = Flag(message, "ispluggedValid") && Flag(message, "isplugged");
        double percent = 0.0;
        message.GetDouble("batterypercent", percent);
        event.SetBattery(percent, plugged);
    }
    if (GetOwner())
        GetOwner()->ProcessEvent(event);
}

void Controller::ProcessBatteryMessage(const MessageData& message)
{
    long status = 0;
    double percent = 0.0;
    message.GetLong("status", status);
    const bool known = message.GetDouble("percent", percent);
    const bool plugged = Flag(message, "plugged");
    if (Flag(message, "poweroff")) {
        // Not a reading: the harness is about to power its notebook off at a
        // suspend announcement. A local harness's own note says so already.
        if (IsRemote() && known) {
            wxLogMessage("%s: the harness powers the notebook off at a suspend announcement (battery at %s %%)",
                         "Controller::ProcessResponseMessage", numbertext::Fixed(percent * 100.0, 1));
            powerOff_.Announced(clock_->Now(), percent);
        }
        return;
    }
    watch_.BatteryAnswered();
    if (status != 0) {
        wxLogVerbose("%s: battery status error recieved (%ld)", "Controller::ProcessResponseMessage", status);
        // The harness says why where the code's text alone would not.
        wxString text;
        message.GetString("errormessage", text);
        controllerState_->SetErrorCode(static_cast<int>(status));
        controllerState_->SetErrorMessage(text);
        StopBatteryTimer();
    }
    if (!known && Flag(message, "battery")) {
        // An unreadable charge is no reading: taken as 0 it would end the
        // run at once and fix a battery life that was never measured.
        wxLogMessage("%s: the battery's charge could not be read; reading skipped",
                     "Controller::ProcessResponseMessage");
    } else if (controllerState_->GetBattery() && Flag(message, "battery")) {
        const wxDateTime now = clock_->Now();
        const int minutes = MinutesBetween(controllerState_->GetStartTimestamp(), now);
        wxLogVerbose("%s", wxString::Format("Timestamp: %d  Battery reading: %f", minutes, percent));
        controllerState_->AddBatteryPoint(wxString::Format("%d,%0.2f", minutes, percent));
        if (controllerState_->GetBatteryThreshold() >= percent) {
            SetLogFlush();
            controllerState_->SetExpectedDisconnect(true);
            controllerState_->SetResume(true);
            controllerState_->SetCompletedRun(true);
            controllerState_->SetEndTimestamp(now);
            controllerState_->Save(stateFilePath_);
            stateFilePath_ = ControllerState::GetOtherStateFileName(stateFilePath_);
            platform::HoldForTest("battery-threshold-saved");
        } else if (!controllerState_->GetCompletedRun()) {
            // Until the threshold the end time is that of the latest reading,
            // saved at most once a minute: a runner that crashes, or a
            // machine that restarts before the threshold, still leaves its
            // battery life to within a minute of its last reading; a power
            // loss takes at most the few seconds more that the disk's
            // write-back of the last save needs (which the runner does not
            // wait for: polling, it would sleep on it every minute). Only
            // the new readings are saved, appended to the readings file; the
            // state file read at the restart takes them up.
            controllerState_->SetEndTimestamp(now);
            if (!lastReadingSave_.IsValid() || now - lastReadingSave_ >= wxTimeSpan::Minutes(1)) {
                controllerState_->SaveReadings(stateFilePath_);
                lastReadingSave_ = now;
                platform::HoldForTest("battery-saved");
            }
        }
    }
    if (known) {
        batteryLevel_ = percent;
        StatusEvent event;
        event.SetBattery(percent, plugged);
        if (GetOwner())
            GetOwner()->ProcessEvent(event);
    }
    if (status != 0 && EndsUnawaitedRun())
        Transition(StateKey::Error);
}

bool Controller::EndsUnawaitedRun()
{
    // A battery failure is decided by the state that receives the next
    // answer. With no answer awaited (the run idles on battery) none would
    // come and the failure would be lost: it ends the run now.
    if (requestOutstanding_ || controllerState_->GetCompletedRun() || IsFinal() || GetStateId() == StateId::Error)
        return false;
    wxLogError("%s: the battery run fails with status %d while no answer is awaited",
               "Controller::ProcessResponseMessage", controllerState_->GetErrorCode());
    return true;
}

void Controller::StartBatteryTimer(int seconds)
{
    // Every iteration's battery step starts the polling again. Restarting a
    // timer that already runs at this interval would put the next reading
    // off each time, and iterations shorter than the interval would never
    // read the battery at all.
    const bool polling = batteryTimer_ && batteryTimer_->IsRunning() && batteryInterval_ == seconds;
    batteryInterval_ = seconds;
    controllerState_->SetBatteryInterval(seconds);
    if (!polling)
        RestartBatteryTimer();
}

void Controller::RestartBatteryTimer()
{
    if (!batteryTimer_)
        batteryTimer_ = timers_->CreateTimer(ControllerEventId::BatteryTimer, [this] { OnBatteryTimerDone(); });
    batteryTimer_->Start(batteryInterval_ * 1000);
}

void Controller::StopBatteryTimer()
{
    batteryTimer_.reset();
}

void Controller::OnBatteryTimerDone()
{
    const char* where = "Controller::OnBatteryTimerDone";
    const bool silent = IsRemote() && watch_.Poll(clock_->Now(), wxTimeSpan::Seconds(batteryInterval_));
    const bool ended = controllerState_->GetCompletedRun();
    if (silent && ended) {
        AnnouncePoweredOff();
        return;
    }
    if (silent && powerOff_.IsAnnounced() && InBatteryPhase()) {
        EndRemoteBatteryPhase();
        return;
    }
    if (silent)
        ShowLinkLost();
    MessageData request(MessageType::BatteryStatus);
    request.SetBool("batteryrun", controllerState_->GetBattery());
    wxLogVerbose("%s: Sending battery status update request", where);
    if (!SendToHarness(request)) {
        if (IsRemote() && ended) {
            AnnouncePoweredOff();
            return;
        }
        wxLogError("%s: failed to send a request for battery status", where);
    }
    RestartBatteryTimer();
}

void Controller::ShowLinkLost()
{
    wxLogWarning("%s: no answer from the harness since %s; the connection to it is lost",
                 "Controller::OnBatteryTimerDone", watch_.GetLostSince().Format("%Y-%m-%d %H:%M:%S"));
    PostStatusText(ConnectionWatch::LostText(watch_.GetLostSince()));
}

bool Controller::InBatteryPhase() const
{
    return controllerState_->GetBattery() && controllerState_->GetStartTimestamp().IsValid() &&
           !controllerState_->GetCompletedRun() && !IsFinal() && GetStateId() != StateId::Error;
}

void Controller::EndRemoteBatteryPhase()
{
    StopTimers();
    const wxString cause = powerOff_.Record(*controllerState_, stateFilePath_);
    TellWaitingForRestart("Controller::EndRemoteBatteryPhase",
                          cause + ". Waiting for this machine to restart: its restart entry starts the runner again, "
                                  "which records the run as cut short, with its battery readings.");
}

void Controller::TellWaitingForRestart(const char* where, const wxString& text)
{
    wxLogMessage("%s: %s", where, text);
    FlushLog();
    // Short enough for the heads-up display's status line; the log says it whole.
    PostStatusText("Notebook off; restart here");
}

void Controller::SaveBeforePowerOff()
{
    if (InBatteryPhase()) {
        wxLogVerbose("%s: the harness powers the notebook off; the battery readings taken are saved",
                     "Controller::SaveBeforePowerOff");
        if (controllerState_->SaveReadings(stateFilePath_))
            lastReadingSave_ = clock_->Now();
    }
    FlushLog();
}

void Controller::PostStatusText(const wxString& text)
{
    StatusEvent event;
    event.SetStatusMessage(text);
    if (GetOwner())
        GetOwner()->ProcessEvent(event);
}

bool Controller::IsRemote() const
{
    return controllerState_ && !controllerState_->GetLocal();
}

void Controller::ReportLinkLoss(const wxTimeSpan& span)
{
    const char* where = "Controller::OnResponseData";
    wxLogWarning("%s: the connection to the harness was lost for %s", where, ConnectionWatch::Describe(span));
    const bool batteryPhase =
        controllerState_->GetStartTimestamp().IsValid() && !controllerState_->GetCompletedRun() && !IsFinal();
    if (!batteryPhase || (results_->GetErrorCode() != 0 && results_->GetErrorCode() != kLinkLost))
        return;
    stalled_ += span;
    results_->SetErrorCode(kLinkLost);
    results_->SetErrorMessage(wxString::Format(
        "Lost connection to the harness for %s during the battery phase; its workload stood still meanwhile",
        ConnectionWatch::Describe(stalled_)));
    wxLogError("%s: %s", where, results_->GetErrorMessage());
    if (!results_->Save(controllerState_->GetResultsFileName()))
        wxLogError("%s: failed to save results file %s", where, controllerState_->GetResultsFileName());
}

void Controller::AnnouncePoweredOff()
{
    StopBatteryTimer();
    TellWaitingForRestart("Controller::OnBatteryTimerDone",
                          "The notebook has powered off at the end of the battery phase. Waiting for this machine "
                          "to restart: its restart entry starts the runner again, which completes the result.");
}

void Controller::OnStateTimer(const IState& timerOwner)
{
    if (current_ == &timerOwner)
        Transition(current_->ProcessTimer());
}

void Controller::OnDialogExit(DialogExitEvent&)
{
    if (current_)
        Transition(current_->DialogExit());
}

void Controller::OnShutdownTimeout()
{
    wxLogMessage("Possible system shutdown never occured; reverting back to error");
    wxLogMessage("%s", controllerState_->GetShutdownMessage());
    controllerState_->SetErrorCode(3002);
    controllerState_->SetErrorMessage(wxString());
    Transition(StateKey::Error);
}
