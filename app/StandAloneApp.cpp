#include "app/StandAloneApp.h"

#include "app/AppIds.h"
#include "app/FatalEnds.h"
#include "app/HUD.h"
#include "app/HudStatus.h"
#include "app/MsgTimerDialog.h"
#include "app/ProjectName.h"
#include "app/RunDisplay.h"
#include "app/RunEnd.h"
#include "app/StandAloneFrame.h"
#include "app/Startup.h"
#include "controller/Aggregation.h"
#include "controller/Controller.h"
#include "controller/ControllerIds.h"
#include "controller/ControllerState.h"
#include "controller/HeadlessVerifyPrompt.h"
#include "controller/ResultsFile.h"
#include "controller/ui/WxPrompts.h"
#include "core/BufferLog.h"
#include "core/NumberText.h"
#include "core/StatusEvent.h"
#include "core/Utils.h"
#include "harness/ClientMessage.h"
#include "harness/CommandLine.h"
#include "harness/Harness.h"
#include "harness/HarnessState.h"
#include "harness/LocalMessage.h"
#include "harness/ServerPort.h"
#include "platform/Environment.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"
#include "platform/TestHold.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <unistd.h>

namespace {

const char* const kOnInit = "StandAloneApp::OnInit";
// How long a box of an unattended run waits before it goes on by itself.
constexpr int kUnattendedBoxSeconds = 30;
// An unattended run refused at its start.
constexpr int kRunRefused = 1;
constexpr int kStartDelayMs = 3000;
constexpr long kConnectTimeoutSeconds = 2;
// The error a result records when it could not be saved ("Failed to save results file").
constexpr int kResultNotSaved = 2008;

wxString ErrorCaption()
{
    return wxString::Format("%s Error", GetProductName());
}

// Whether the arguments name a project (the run starts unattended); read
// before the command line is parsed, for the boxes of the first steps.
bool NamesProject(const wxArrayString& args)
{
    for (size_t i = 1; i < args.size(); ++i) {
        const wxString& arg = args[i];
        if (arg.length() >= 2 && (arg[0] == '-' || arg[0] == '/') && (arg[1] == 'p' || arg.Mid(1) == "-project"))
            return arg.length() == 2 || arg[1] == '-' || !wxIsalpha(arg[2]);
    }
    return false;
}

// Whether the program was started from a terminal that can show its texts.
bool OnTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

void PrintToTerminal(const wxString& text)
{
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
}

}  // namespace

StandAloneApp::StandAloneApp()
{
    Bind(wxEVT_MENU, &StandAloneApp::OnQuit, this, AppId::QuitMenu);
    Bind(wxEVT_BUTTON, &StandAloneApp::OnQuit, this, AppId::Quit);
    Bind(wxEVT_BUTTON, &StandAloneApp::OnStart, this, AppId::Start);
    Bind(wxEVT_MENU, &StandAloneApp::OnStop, this, AppId::StopMenu);
    Bind(wxEVT_MENU, &StandAloneApp::OnStart, this, AppId::StartMenu);
    Bind(wxEVT_BUTTON, &StandAloneApp::OnShowResults, this, AppId::ShowResults);
    Bind(wxEVT_BUTTON, &StandAloneApp::OnSystemConfig, this, AppId::SystemConfig);
    Bind(wxEVT_MENU, &StandAloneApp::OnStop, this, AppId::TrayStop);
    Bind(StatusEventType, &StandAloneApp::OnStatusEvent, this);
    Bind(ControllerDoneEventType, &StandAloneApp::OnControllerDone, this);
    Bind(wxEVT_TIMER, &StandAloneApp::OnControllerStart, this, AppId::StartTimer);
    Bind(StateChangedEventType, &StandAloneApp::OnStateChanged, this, 0);
}

StandAloneApp::~StandAloneApp() = default;

bool StandAloneApp::OnInit()
{
    // Log records go to the terminal and the application log, never into
    // boxes that wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    SetVendorName("Vantreo");
    SetAppName(GetProductName());
    wxInitAllImageHandlers();
    title_ = wxString::Format("%s %s %s", "Vantreo", GetProductName(), GetVersionString());
    unattended_ = NamesProject(argv.GetArguments());

    // Before anything is written: every path of the run is made from the
    // installation folder, and the machine must be the one meant.
    const wxString startProblem = StartProblem();
    if (!startProblem.empty()) {
        Notify(Notice::Error, startProblem, ErrorCaption());
        return false;
    }
    if (!CheckSingleInstance())
        return false;
    if (!platform::System().IsAdministrator()) {
        Notify(Notice::Error, "Administrator rights required to run", ErrorCaption());
        return false;
    }
    // A start with a state file, or with the traces of a run whose state
    // files are gone, was made by the automatic restart at logon.
    const bool runFound = startup::AnyStateFileExists() || startup::RunTracesExist();
    unattended_ = unattended_ || runFound;

    // The log is kept in memory until this start has a run: a start that
    // ends without one (a wrong option, the usage, the main window quit or
    // ended by a signal) leaves no log in bin/.
    log_ = new BufferLog();
    fatalends::Watch(wxString());
    if (runFound)
        UseRunLog(true);
    wxLog::SetTimestamp("[%Y-%m-%d %H:%M:%S] ");
    wxLogMessage("%s %s started", GetProductName(), GetVersionString());
    if (!runFound)
        startup::SetAsideLeftoverLog();
    TellIfRoot();

    const wxString appPath = runend::GetAppPath();
    if (!appPath.empty() && wxSetWorkingDirectory(appPath))
        wxLogVerbose("%s: application path set to %s", kOnInit, appPath);
    wxString multiplier;
    if (platform::GetEnv("BENCHMARK_TIMEOUT_MULT", &multiplier)) {
        const double value = numbertext::LeadingDouble(multiplier);
        if (value != 1.0)
            wxLogVerbose("%s: timeout multiplier set to %.2f", kOnInit, value);
    }

    controller_ = std::make_unique<Controller>(this);
    controller_->SetRetryPrompt(std::make_unique<WxRetryPrompt>());
    controller_->SetWaitPrompt(std::make_unique<WxWaitPrompt>());
    startup::SetStateDefaults(*controller_->GetControllerState());

    bool resumed = false;
    if (!Resume(resumed))
        return false;
    if (!resumed && !PrepareFreshRun())
        return exitAtStart_.has_value();
    if (!OpenRun(resumed))
        return exitAtStart_.has_value();
    CreateWindows();
    Continue(resumed);
    return true;
}

bool StandAloneApp::CheckSingleInstance()
{
    // In the user's runtime folder, which a restart empties, and held only
    // while the runner lives: the start at logon after a restart, or after a
    // runner that ended (also one whose end nobody has collected yet), goes
    // on with the run.
    lock_ = std::make_unique<platform::InstanceLock>();
    if (lock_->AnotherRuns(platform::InstanceLock::DefaultFolder(), GetProductName() + ".exe")) {
        platform::System().ActivateWindow(title_);
        // Said on the terminal (or standard error), and the start ends at
        // once: the window brought to the front is the answer at the
        // desktop. A box here could open under that window (no window
        // manager keeps it on top) and hold this start until a click nobody
        // knows to give.
        PrintToTerminal(wxString::Format(
            "%s is already running (its window is brought to the front); this start ends.", GetProductName()));
        return false;
    }
    return true;
}

bool StandAloneApp::Resume(bool& resumed)
{
    ControllerState& state = *controller_->GetControllerState();
    const startup::ResumeDecision decision = startup::DecideResume(state);
    switch (decision.outcome) {
    case startup::Resume::Fresh:
        break;
    case startup::Resume::Resumed:
        resumed = true;
        unattended_ = state.GetExitApplication();
        // The run owns its restart also when this start was made by hand
        // (its automatic restart failed, or was removed): the next restart of
        // the machine must find it.
        if (!runend::WriteRestartValue(runend::GetAppPath()))
            wxLogWarning("%s: the automatic restart at logon cannot be set up", kOnInit);
        break;
    case startup::Resume::Corrupted:
    case startup::Resume::Lost:
    case startup::Resume::Stale: {
        // The run in progress ends with a result that says why, at once:
        // nobody need be there.
        const char* caller =
            decision.outcome == startup::Resume::Corrupted ? "StandAloneApp::SelectRecentStateFile" : kOnInit;
        wxString result;
        wxString report;
        const startup::Ending ending =
            startup::EndRunWithDamagedState(decision.found, wxDateTime::Now(), result, report);
        if (ending == startup::Ending::NotSaved)
            return LeaveRunForLaterEnd(caller, decision.message + "\n" + report);
        // The readings files go where that result holds them.
        runend::Cleanup(result);
        return EndOlderRun(caller, decision.message + "\n" + report,
                           ending == startup::Ending::Ended ? wxFileName(result).GetPath(wxPATH_GET_SEPARATOR)
                                                            : wxString());
    }
    case startup::Resume::UnexpectedReboot: {
        wxString report;
        if (EndInterruptedRun(state, report) == resultcompletion::Interrupted::NotSaved)
            return LeaveRunForLaterEnd(kOnInit, decision.message + "\n" + report);
        runend::Cleanup(state.GetResultsFileName());
        return EndOlderRun(kOnInit, decision.message + "\n" + report, startup::ProjectFolder(state));
    }
    default:
        ReportError(kOnInit, decision.message);
        return false;
    }
    if (!state.GetBattery())
        state.SetContinuous(false);
    if (!runend::CleanHarnessState()) {
        ReportError(kOnInit, wxString::Format("Invalid harness state file %s", ExpandEnvVars(HarnessState::kFileName)));
        return false;
    }
    return true;
}

resultcompletion::Interrupted StandAloneApp::EndInterruptedRun(const ControllerState& state, wxString& report)
{
    Aggregation& aggregation = *controller_->GetAggregation();
    const wxString definition = ExpandEnvVars("%BENCHMARK_DIR%/Config/Tidewell2014.agt");
    if (!aggregation.Read(definition, !state.GetDebug()))
        wxLogWarning("%s: the aggregation file %s cannot be read; no scores are written", kOnInit, definition);
    const resultcompletion::Interrupted outcome =
        startup::EndInterruptedRun(state, aggregation, wxDateTime::Now(), report);
    if (outcome == resultcompletion::Interrupted::Recorded)
        wxLogMessage("%s: %s", kOnInit, report);
    else
        wxLogWarning("%s: %s", kOnInit, report);
    return outcome;
}

bool StandAloneApp::EndOlderRun(const char* caller, const wxString& message, const wxString& runFolder)
{
    // Asked to run a project, the start goes on to run it once the run it
    // found has ended; any other start (the automatic restart) ends here, and
    // says why.
    const bool runAsked = NamesProject(argv.GetArguments());
    if (runAsked)
        wxLogWarning("%s: %s", caller, message);
    else
        TellError(caller, message);
    // The ended run's log goes into its folder, after the lines there; a run
    // without one leaves its log aside. A new run starts a log of its own.
    if (!runFolder.empty()) {
        runend::MoveApplicationLogToFolder(runFolder, log_);
    } else {
        log_->FlushToFile();
        startup::SetAsideLeftoverLog();
    }
    UseRunLog(false);
    if (!runAsked)
        return false;
    wxLogMessage("%s: the run this start found has ended (%s); the run asked for starts", caller,
                 runFolder.empty() ? wxString("without a result") : "its log is in " + runFolder + "applog.txt");
    // With the defaults, not the options of the run that ended.
    controller_->SetControllerState(new ControllerState());
    startup::SetStateDefaults(*controller_->GetControllerState());
    unattended_ = true;
    return true;
}

bool StandAloneApp::LeaveRunForLaterEnd(const char* caller, const wxString& message)
{
    // Its files stay as they are, and so does its log in bin/, for the start
    // that can save its result; nothing starts the benchmark again for it.
    runend::RemoveRestart();
    runend::CleanHarnessState();
    TellError(caller, message);
    return false;
}

bool StandAloneApp::PrepareFreshRun()
{
    ControllerState& state = *controller_->GetControllerState();
    if (!commandLine_.Parse(&state, argv.GetArguments())) {
        // The help switch asked from a terminal is answered there alone.
        const bool help = commandLine_.GetError().empty();
        ShowUsage(commandLine_.GetAnswer(), !(help && OnTerminal()));
        exitAtStart_ = commandLine_.GetAnswerExitCode();
        return false;
    }
    unattended_ = commandLine_.IsAutoStart();
    return true;
}

bool StandAloneApp::OpenRun(bool resumed)
{
    ControllerState& state = *controller_->GetControllerState();
    Aggregation& aggregation = *controller_->GetAggregation();
    startup::ApplyModeRules(state);
    wxLog::SetVerbose(state.GetVerbose());

    wxLogVerbose("%s: reading the aggregation file", kOnInit);
    const wxString definition = ExpandEnvVars("%BENCHMARK_DIR%/Config/Tidewell2014.agt");
    if (!aggregation.Read(definition, !state.GetDebug())) {
        ReportError(kOnInit, wxString::Format("Failed to read the aggregation file %s", definition));
        return false;
    }
    if (aggregation.GetSelectedGroupCount() >= 2) {
        const wxString text = "More than one group/scenario selected in AGT.";
        wxLogError("%s", text);
        KeepErrorLog();
        Notify(Notice::Error, text, GetProductName());
        return false;
    }

    if (resumed) {
        if (state.GetCompletedRun())
            platform::HoldForTest("completing-run");
        wxString error;
        switch (resultcompletion::CompleteResultsFile(*controller_->GetResultsFile(), state, aggregation,
                                                      wxDateTime::Now(), error)) {
        case resultcompletion::Completion::Done:
            break;
        case resultcompletion::Completion::ReadFailed:
            ReportError(kOnInit, error);
            MoveLogToProject(state);
            return false;
        case resultcompletion::Completion::SaveFailed:
            KeepForCompletion(kOnInit, error);
            return false;
        }
    } else {
        if (!commandLine_.SelectGroups(aggregation, state.GetDebug())) {
            // The error itself is already logged, and so on the terminal;
            // only a user at the window is shown it, as nothing goes on
            // after it that a box could let proceed.
            if (OnTerminal())
                PrintToTerminal(commandLine_.GetUsage());
            if (!unattended_) {
                Notify(Notice::Error, commandLine_.GetError(), GetProductName());
                wxMessageBox(commandLine_.GetUsage(), GetProductName(), wxOK | wxICON_INFORMATION);
            }
            exitAtStart_ = CommandLine::kWrongExitCode;
            return false;
        }
        state.SetSelectedGroups(aggregation.GetGroups());
    }
    aggregation.SetCurrentIteration(state.GetCurrentIteration());
    aggregation.SetContinuous(state.GetContinuous());
    aggregation.SetIterationCount(state.GetIteration());
    aggregation.SeekMeasureItem(state.GetMeasureItemIndex());
    return true;
}

void StandAloneApp::CreateWindows()
{
    Aggregation& aggregation = *controller_->GetAggregation();
    frame_ = new StandAloneFrame(aggregation, nullptr);
    SetTopWindow(frame_);
    hud_ = new HUD(frame_);
    frame_->SetTitle(title_);
    frame_->InitFromState(*controller_->GetControllerState(), aggregation);
}

void StandAloneApp::Continue(bool resumed)
{
    ControllerState& state = *controller_->GetControllerState();
    if (resumed && state.GetCompletedRun()) {
        QueueEvent(new ControllerDoneEvent(RunOutcome::Completed));
    } else if (resumed) {
        if (!StartController())
            ReportError(kOnInit, "Unable to start controller");
    } else if (commandLine_.IsAutoStart()) {
        state.SetExitApplication(true);
        QueueEvent(new wxCommandEvent(wxEVT_BUTTON, AppId::Start));
    } else {
        frame_->Show();
        ReportControlsLater();
    }
}

int StandAloneApp::OnRun()
{
    if (exitAtStart_)
        return *exitAtStart_;
    const int code = wxApp::OnRun();
    return runRefused_ ? kRunRefused : code;
}

void StandAloneApp::RefuseRun(const char* caller, const wxString& message)
{
    if (!unattended_) {
        ReportError(caller, message);
        return;
    }
    // Nobody is there to answer a box: the line says why, and so does the
    // exit code.
    Cleanup();
    wxLogError("%s: %s", caller, message);
    KeepErrorLog();
    runRefused_ = true;
    CloseWindows();
    ExitMainLoop();
}

int StandAloneApp::OnExit()
{
    if (startTimer_)
        startTimer_->Stop();
    startTimer_.reset();
    controller_.reset();
    harness_.reset();
    lock_.reset();
    if (log_)
        log_->FlushToFile();
    delete wxConfigBase::Set(nullptr);
    return wxApp::OnExit();
}

void StandAloneApp::OnUnhandledException()
{
    fatalends::LogUnhandledException("StandAloneApp::OnUnhandledException");
}

void StandAloneApp::Notify(Notice kind, const wxString& message, const wxString& caption)
{
    if (!unattended_) {
        const long icon = kind == Notice::Error ? wxICON_ERROR : kind == Notice::Warning ? wxICON_WARNING
                                                                                          : wxICON_INFORMATION;
        wxMessageBox(message, caption, wxOK | icon);
        return;
    }
    if (kind == Notice::Info) {
        wxLogMessage("%s", message);
        return;
    }
    wxLogWarning("%s: %s", caption, message);
    if (kind == Notice::Error) {
        MsgTimerDialog box(nullptr, caption, message, kUnattendedBoxSeconds, "Ok", wxString());
        box.ShowModal();
    }
}

void StandAloneApp::ShowUsage(const wxString& text, bool box)
{
    // Once on the terminal; the log (which also writes to it) takes the text
    // only where there is none.
    if (OnTerminal())
        PrintToTerminal(text);
    if (box && !unattended_)
        wxMessageBox(text, GetProductName(), wxOK | wxICON_INFORMATION);
    else if (!OnTerminal())
        wxLogMessage("%s", text);
}

void StandAloneApp::ReportError(const char* caller, const wxString& message)
{
    Cleanup();
    TellError(caller, message);
}

void StandAloneApp::TellError(const char* caller, const wxString& message)
{
    wxLogError("%s: %s", caller, message);
    KeepErrorLog();
    Notify(Notice::Error, message, ErrorCaption());
}

void StandAloneApp::KeepErrorLog()
{
    if (!log_)
        return;
    if (!runLog_)
        UseRunLog(true);
    log_->FlushToFile();
}

void StandAloneApp::Cleanup()
{
    // The run's readings files go only where its result holds them.
    runend::Cleanup(controller_ ? controller_->GetControllerState()->GetResultsFileName() : wxString());
}

void StandAloneApp::OnStart(wxCommandEvent&)
{
    const char* where = "StandAloneApp::OnStart";
    if (!controller_) {
        ReportError(where, "Invalid controller object");
        return;
    }
    controller_->DeleteStates();
    controller_->NewResultsFile();
    ControllerState& state = *controller_->GetControllerState();
    const int iterations = state.GetIteration();
    const bool conditioning = state.GetConditioningRun();
    state.Reset();
    state.SetIteration(iterations);
    state.SetConditioningRun(conditioning);
    Aggregation& aggregation = *controller_->GetAggregation();
    ResultsFile& results = *controller_->GetResultsFile();
    state.SetTimestamp(wxDateTime::Now().GetTicks());
    frame_->SetTrayText("Collecting input...");
    // The window holds the inputs, also those of the command line.
    frame_->ApplyToState(state, aggregation);
    state.ApplySelectedGroups(aggregation.GetGroups());

    // A run that cannot measure anything must change no setting and restart
    // nothing: it is refused before its first step.
    const wxString cannotRun = aggregation.WhySelectedGroupsCannotRun(!state.GetDebug());
    if (!cannotRun.empty()) {
        RefuseRun(where, "The run cannot start: " + cannotRun);
        return;
    }
    // The one gate of every project name, however it was entered.
    const wxString problem = CheckProjectName(state.GetProjectName());
    if (!problem.empty()) {
        ReportError(where, problem);
        return;
    }
    // State files of an earlier run must never be taken for this one's.
    Cleanup();
    if (startup::AnyStateFileExists()) {
        ReportError(where, "The state files of an earlier run cannot be removed");
        return;
    }

    wxString scenarios;
    for (const GroupItem* group : aggregation.GetGroups()) {
        if (group && group->IsSelected())
            scenarios << group->GetDisplayName();
    }
    results.SetScenarioSelected(scenarios);
    results.SetBenchmark(GetProductName());
    results.SetVersion(GetVersionString());
    results.SetBitness(GetBitness());
    results.SetCommandLine(commandLine_.GetCommandLine());
    state.SetResultsFileName(startup::ResultsFileName(state));

    aggregation.SetContinuous(state.GetContinuous());
    aggregation.SetIterationCount(state.GetIteration());
    const int first = state.GetConditioningRun() ? 0 : 1;
    aggregation.SetCurrentIteration(first);
    state.SetCurrentIteration(first);
    aggregation.Rewind();
    int total = aggregation.GetTotalScripts(!state.GetDebug(), state.GetConditioningRun());
    if (total <= 0) {
        wxLogWarning("%s: unable to get total number of scripts from aggregation file", where);
        total = 1;
    }
    state.SetTotalScripts(total);
    state.SetScriptCount(0);
    state.SetFirstRun(true);

    // Saved before anything of the run happens, and before the automatic
    // restart is set up: a start after a crash from here on finds the run it
    // interrupted and ends it with the reason.
    if (!state.Save(ControllerState::GetStateFileName())) {
        ReportError(where, wxString::Format("Failed to save the state file %s", ControllerState::GetStateFileName()));
        return;
    }
    // From here on there is a run, and the log is its log.
    UseRunLog(true);
    if (!runend::WriteRestartValue(runend::GetAppPath()))
        wxLogWarning("%s: the automatic restart at logon cannot be set up", where);
    if (StartController())
        wxLogVerbose("%s: controller started successfully", where);
    else
        ReportError(where, "Unable to start controller");
}

bool StandAloneApp::StartController()
{
    const char* where = "StandAloneApp::StartController";
    if (!controller_->GetControllerState()) {
        wxLogError("%s: invalid state file object", where);
        return false;
    }
    if (!controller_->GetAggregation()) {
        wxLogError("%s: invalid aggregation object", where);
        return false;
    }
    // The user who started the run in the window answers the configuration
    // check in its window, also when the check comes after a restart (the
    // state file keeps how the run was started); an unattended run has nobody
    // to press a button, so its check logs the rows and decides.
    if (unattended_)
        controller_->SetVerifyPrompt(std::make_unique<HeadlessVerifyPrompt>());
    else
        controller_->SetVerifyPrompt(std::make_unique<WxVerifyPrompt>());
    cancelledAtCheck_ = false;
    if (!CreateBenchmark())
        return false;
    InitHUD();
    if (controller_->GetControllerState()->GetLocal()) {
        frame_->Hide();
        frame_->ShowRunningTrayIcon();
    }
    hud_->Show(true);
    startTimer_ = std::make_unique<wxTimer>(this, AppId::StartTimer);
    startTimer_->StartOnce(kStartDelayMs);
    return true;
}

bool StandAloneApp::CreateBenchmark()
{
    const char* where = "StandAloneApp::CreateBenchmark";
    ControllerState& state = *controller_->GetControllerState();
    harness_.reset();
    if (!state.GetLocal()) {
        if (!IsIpLiteral(state.GetIpAddress())) {
            wxLogError("%s: invalid ip address of the remote harness: '%s'", where, state.GetIpAddress());
            return false;
        }
        controller_->SetMessage(new ClientMessage(controller_.get(), ControllerEventId::Socket, state.GetIpAddress(),
                                                  serverport::Read(platform::Registry()), kConnectTimeoutSeconds));
        return StartControllerStates();
    }
    harness_ = std::make_unique<Harness>();
    // A nearly empty battery makes the system suspend; the harness then
    // powers the machine off, which ends the battery run: the run saves
    // first what it has not saved yet.
    Controller* controller = controller_.get();
    harness_->SetBeforePowerOff([controller] { controller->SaveBeforePowerOff(); });
    harness_->WatchSuspend();
    auto* controllerEnd = new LocalMessage(controller_.get(), ControllerEventId::Socket);
    auto harnessEnd = std::make_unique<LocalMessage>(harness_.get(), Harness::kTransportEventId, controllerEnd);
    controller_->SetMessage(controllerEnd);
    LocalMessage* harnessSide = harnessEnd.get();
    harness_->SetMessage(std::move(harnessEnd));
    if (!harnessSide->Connect()) {
        wxLogError("%s: local message subsystem failed to initialize", where);
        controller_->SetMessage(nullptr);
        harness_.reset();
        return false;
    }
    return StartControllerStates();
}

bool StandAloneApp::StartControllerStates()
{
    if (controller_->Start())
        return true;
    wxLogError("%s: failed to initialized the controller", "StandAloneApp::CreateBenchmark");
    return false;
}

void StandAloneApp::InitHUD()
{
    const ControllerState& state = *controller_->GetControllerState();
    hud_->SetProject(state.GetProjectName());
    hud_->SetScenario(" ");
    phase_ = hudstatus::Phase::Starting;
    hud_->SetStatus(hudstatus::PhaseText(phase_));
    hud_->SetEstimatedBattery(-1);
    hud_->SetEstimatedPerformance(-1);
    RefreshIteration();
    hud_->Update();
}

void StandAloneApp::RefreshIteration()
{
    const ControllerState& state = *controller_->GetControllerState();
    hud_->SetIteration(state.GetCurrentIteration(), state.GetIteration(), state.GetDebug(), state.GetContinuous());
}

void StandAloneApp::OnControllerStart(wxTimerEvent&)
{
    const char* where = "StandAloneApp::OnControllerStart";
    if (controller_->Run()) {
        wxLogMessage("%s: controller started successfully", where);
    } else {
        wxLogError("%s: failed to start the controller", where);
        hud_->SlideOut();
        frame_->ShowIdleTrayIcon();
        frame_->Show();
        frame_->Raise();
        ReportError(where, "Unable to start controller");
    }
    startTimer_.reset();
}

void StandAloneApp::OnStateChanged(StateChangedEvent& event)
{
    if (event.GetState() == StateId::Cancel)
        cancelledAtCheck_ = lastState_ == StateId::VerifyConfig;
    lastState_ = event.GetState();
    const hudstatus::Phase phase = hudstatus::PhaseOf(
        event.GetState(), controller_->GetControllerState()->GetStartTimestamp().IsValid(), phase_);
    if (phase != phase_ && hud_)
        hud_->SetStatus(hudstatus::PhaseText(phase));
    phase_ = phase;
    const wxString text = TrayTextOfState(event.GetState());
    if (text.empty()) {
        if (hud_)
            hud_->SlideOut();
        if (frame_)
            frame_->SetTrayText("Invalid");
        return;
    }
    if (hud_)
        hud_->Update();
    if (frame_)
        frame_->SetTrayText(text);
}

void StandAloneApp::OnStatusEvent(StatusEvent& event)
{
    if (!hud_)
        return;
    // A battery reading alone only moves the gauge: bringing the window to
    // the top at every reading would wake the display for nothing.
    const bool batteryOnly = !event.IsStatusMessageValid() && !event.IsProjectValid() && !event.IsScenarioValid() &&
                             !event.IsEstimatedBatteryValid() && !event.IsEstimatedPerformanceValid();
    if (!batteryOnly || !hud_->IsShown())
        hud_->Raise();
    if (!hud_->IsShown())
        hud_->ShowWithoutActivating();
    if (event.IsStatusMessageValid())
        hud_->SetStatus(hudstatus::ReportedText(event.GetStatusMessage(), phase_));
    if (event.IsProjectValid())
        hud_->SetProject(event.GetProject());
    if (event.IsScenarioValid()) {
        hud_->SetScenario(ScenarioLine(event.GetScenario(), controller_->GetControllerState()->GetRetryCount()));
    }
    if (event.IsBatteryPercentValid())
        hud_->SetBattery(event.GetBatteryPercent(), event.IsPlugged());
    if (event.IsEstimatedBatteryValid())
        hud_->SetEstimatedBattery(event.GetEstimatedBattery());
    if (event.IsEstimatedPerformanceValid())
        hud_->SetEstimatedPerformance(event.GetEstimatedPerformance());
    RefreshIteration();
}

void StandAloneApp::OnControllerDone(ControllerDoneEvent& event)
{
    runend::RunResultsHook();
    ControllerState& state = *controller_->GetControllerState();
    const bool completed = event.GetId() != RunOutcome::Cancelled;
    if (state.GetExitApplication())
        CloseWindows();
    else
        ReturnToMainWindow();
    if (!completed) {
        // Cleaned up before the box, which waits for the user; the log,
        // with the reason in it, is moved before the box too.
        Cleanup();
        TellHowToRestore();
        TellWhyCancelled(state);
        if (state.GetExitApplication())
            ExitMainLoop();
        return;
    }
    LaunchResultsViewer(state.GetResultsFileName());
    if (EnsureResultsSaved())
        Cleanup();
    TellHowToRestore();
    MoveLogToProject(state);
    if (state.GetExitApplication())
        ExitMainLoop();
    runend::DoAutomation(*controller_->GetAggregation());
}

void StandAloneApp::TellHowToRestore()
{
    // However the run ended, the settings it applied stay: its log, which
    // goes into the result folder, says how they are put back, and so does
    // the main window that the person at the notebook is shown, without a
    // box that would stop a run that goes on by itself.
    const wxString hint = runend::RestoreHint(*controller_->GetControllerState());
    wxLogMessage("%s", hint);
    if (frame_)
        frame_->ShowRunEnd(hint);
}

void StandAloneApp::TellWhyCancelled(const ControllerState& state)
{
    const IVerifyPrompt& prompt = controller_->GetVerifyPrompt();
    const wxString problems = prompt.Problems();
    if (unattended_ || !cancelledAtCheck_ || problems.empty()) {
        MoveLogToProject(state);
        return;
    }
    const wxString text = prompt.Blocked()
                              ? "The run ends: the configuration check failed."
                              : "The run was cancelled: the configuration check found problems to resolve first.";
    wxLogWarning("%s %s", text, problems);
    MoveLogToProject(state);
    Notify(Notice::Warning, text + "\n\n" + problems + "\n\n" + runend::RestoreHint(state), GetProductName());
}

bool StandAloneApp::EnsureResultsSaved()
{
    const char* where = "StandAloneApp::OnControllerDone";
    const wxString path = controller_->GetControllerState()->GetResultsFileName();
    // The file on disk may be whole and still an older one (the last save
    // of the run failed): only the model saved and read back is the result.
    ResultsFile check;
    if (controller_->GetResultsFile()->Save(path) && check.Read(path, true))
        return true;
    KeepForCompletion(where, wxString::Format("Failed to save the results file %s", path));
    return false;
}

void StandAloneApp::KeepForCompletion(const char* where, const wxString& error)
{
    // The state files and the restart stay, marked for a resume, so that a
    // later start completes the result again; the state keeps why it could
    // not be saved, which that result then records.
    ControllerState& state = *controller_->GetControllerState();
    if (state.GetErrorCode() == 0)
        state.SetErrorCode(kResultNotSaved);
    state.SetResume(true);
    if (!state.Save(ControllerState::GetStateFileName()))
        wxLogError("%s: failed to save the state file %s", where, ControllerState::GetStateFileName());
    wxLogError("%s: %s", where, error);
    if (log_)
        log_->FlushToFile();
    Notify(Notice::Error, error, ErrorCaption());
}

void StandAloneApp::MoveLogToProject(const ControllerState& state)
{
    // Only a run that has its folder: a start that ends before any run
    // leaves its lines to the next run's log.
    if (state.GetProjectName().empty() || !wxFileName::DirExists(state.GetProjectDir()))
        return;
    runend::MoveApplicationLogToResult(state, log_);
    UseRunLog(false);
}

void StandAloneApp::UseRunLog(bool run)
{
    runLog_ = run;
    const wxString folder = run ? ExpandEnvVars("%BENCHMARK_DIR%/bin/") : wxString();
    log_->SetFile(folder, run ? "applog.txt" : "");
    fatalends::Watch(run ? folder + "applog.txt" : wxString());
}

void StandAloneApp::TellIfRoot()
{
    const wxString notice = RootNotice(GetProductName());
    if (notice.empty())
        return;
    if (OnTerminal())
        PrintToTerminal(notice);
    else
        Notify(Notice::Warning, notice, wxString::Format("%s Warning", GetProductName()));
}

void StandAloneApp::LaunchResultsViewer(const wxString& resultsFile)
{
    if (runend::LaunchResultsViewer(resultsFile) != runend::Launch::Missing)
        return;
    const wxString text = runend::BrowserMissingMessage(resultsFile);
    wxLogWarning("%s: %s", "StandAloneApp::LaunchResultsViewer", text);
    if (!unattended_)
        wxMessageBox(text, wxString::Format("%s Warning", GetProductName()), wxOK | wxICON_ERROR);
}

void StandAloneApp::ReturnToMainWindow()
{
    hud_->SlideOut();
    frame_->InitFromState(*controller_->GetControllerState(), *controller_->GetAggregation());
    frame_->ShowIdleTrayIcon();
    frame_->Show();
    frame_->Raise();
    ReportControlsLater();
}

void StandAloneApp::ReportControlsLater()
{
    // Once the event loop has laid the shown window out.
    CallAfter([this] {
        if (frame_)
            frame_->ReportControlsForTest();
    });
}

void StandAloneApp::CloseWindows()
{
    if (hud_)
        hud_->Destroy();
    hud_ = nullptr;
    if (frame_) {
        frame_->RemoveTrayIcon();
        frame_->Destroy();
    }
    frame_ = nullptr;
}

void StandAloneApp::OnStop(wxCommandEvent&)
{
    if (controller_)
        controller_->Abort();
    hud_->SlideOut();
    frame_->ShowIdleTrayIcon();
    frame_->Show();
    frame_->Raise();
}

void StandAloneApp::OnQuit(wxCommandEvent&)
{
    harness_.reset();
    Cleanup();
    CloseWindows();
}

void StandAloneApp::OnShowResults(wxCommandEvent&)
{
    LaunchResultsViewer(wxString());
}

void StandAloneApp::OnSystemConfig(wxCommandEvent&)
{
    const wxString program = runend::GetAppPath() + "/Preflight";
    if (!wxFileName::FileExists(program)) {
        Notify(Notice::Error, "Unable to launch System Config, not installed", ErrorCaption());
        return;
    }
    wxLogVerbose("%s: Launching %s", "StandAloneApp::LaunchSystemConfig", "Preflight");
    wxArrayString args;
    args.Add(program);
    if (!runend::StartDetached(args))
        wxLogError("%s: Failed to launch %s", "StandAloneApp::LaunchSystemConfig", "Preflight");
}
