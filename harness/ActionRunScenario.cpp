/*
 * Runs a scenario's scripts as child processes and turns their ends into the action's completion.
 * DoWork checks the scenario and the logger, arms the overall time-out, starts the stopwatch and
 * launches the first group; each exit reaches OnProcessExit, which on success may pause before
 * LaunchNextScript starts the next group. foreground_ and background_ map pids to running scripts,
 * and a pause occupies foreground_ under kPausePlaceholder, so the run is scored and completed
 * only once both maps are empty and no pause runs. With connected standby, a long pause is split
 * into an idle part and a standby run by a separate tool. Failures go through Fail, which halts.
 */
#include "harness/ActionRunScenario.h"

#include "core/ErrorCodeTexts.h"
#include "core/NumberText.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "harness/CommandLine.h"
#include "harness/Dimming.h"
#include "harness/MessageFrame.h"
#include "harness/ScriptExit.h"
#include "harness/TimeScale.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/TestHold.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace {

constexpr int kLaunchFailed = 1001;
constexpr int kScenarioNotLoaded = 1002;
constexpr int kLoggerNotUsable = 1003;
constexpr int kScoreFailed = 1005;
constexpr int kUnknownProcess = 1006;
constexpr int kStandbyNotEntered = 1030;
constexpr int kStandbyOutOfRange = 1031;
constexpr int kTimeout = 3001;
constexpr int kUnexpectedExit = 3002;

// The idle part of a pause on a machine with connected standby.
constexpr double kIdleBeforeStandbyMs = 300000.0;
constexpr const char* kIpAddressToken = "$IPADDRESS";

// Seconds since boot, the time in standby included.
long long BootSeconds()
{
    // CLOCK_BOOTTIME keeps counting while the machine is suspended, so the difference of two
    // readings includes time spent asleep; only whole seconds are kept.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec;
}

// A program of the installation's bin folder: one of its own helpers, not a
// workload.
bool IsInstallationHelper(const wxString& program)
{
    // Both paths are made absolute and have ".." removed before their folders are compared, so
    // %BENCHMARK_DIR%/bin/../bin/x still counts as a helper.
    wxFileName helpers = wxFileName::DirName(ExpandEnvVars("%BENCHMARK_DIR%/bin"));
    wxFileName path(program);
    helpers.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return path.GetPath() == helpers.GetPath();
}

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The last records that fit in kMaxScenarioLogBytes, after a line that counts
// the ones left out: a scenario's answer stays within what the controller
// reads.
wxString LastRecords(const wxArrayString& records)
{
    size_t bytes = 0;
    size_t first = records.size();
    // Walks back from the newest record while the next one still fits, counting its UTF-8 bytes
    // plus one for the line break. The first record that overflows stops the walk. Example: with a
    // limit of 10 and three 4-byte records (5 bytes each), the last two are kept and the answer
    // starts with "(1 earlier records left out)".
    while (first > 0 && bytes + records[first - 1].utf8_str().length() + 1 <= messageframe::kMaxScenarioLogBytes) {
        --first;
        bytes += records[first].utf8_str().length() + 1;
    }
    wxArrayString kept;
    if (first > 0)
        kept.Add(wxString::Format("(%zu earlier records left out)", first));
    for (size_t i = first; i < records.size(); ++i)
        kept.Add(records[i]);
    return JoinLines(kept);
}

}  // namespace

// The debug flag comes from an AddWithDebug row and must be set before ReadOptions, because Load
// receives its negation. connectedStandby_ is read once, here.
ActionRunScenario::ActionRunScenario(wxEvtHandler* handler, int eventId, bool debug)
    : ActionDeferred(handler, eventId, MessageType::RequestRunScenario),
      debug_(debug),
      timeoutTimer_(this, kTimeoutTimerId),
      pauseTimer_(this, kPauseTimerId),
      logger_(std::make_unique<Logger>()),
      connectedStandby_(HasConnectedStandby())
{
    Bind(wxEVT_TIMER, &ActionRunScenario::OnTimeout, this, kTimeoutTimerId);
    Bind(wxEVT_TIMER, &ActionRunScenario::OnPauseDone, this, kPauseTimerId);
}

ActionRunScenario::~ActionRunScenario()
{
    KillAll();
}

bool ActionRunScenario::HasConnectedStandby()
{
    const wxString machine = platform::SimulatedMachineFolder();
    // An empty folder name means there is no simulated machine, and then the result is false.
    return !machine.empty() && wxFileName::FileExists(wxFileName(machine, "connected-standby").GetFullPath());
}

double ActionRunScenario::TimeoutMultiplier()
{
    wxString text;
    if (!platform::GetEnv("BENCHMARK_TIMEOUT_MULT", &text))
        return 1.0;
    double multiplier = 0.0;
    // A value that WholeDouble rejects, or one that is 0 or negative, falls back to 1.0 with a
    // warning; an unset variable falls back to 1.0 silently.
    if (numbertext::WholeDouble(text, multiplier) && multiplier > 0.0)
        return multiplier;
    wxLogWarning("%s: BENCHMARK_TIMEOUT_MULT \"%s\" is not a positive number; the time-out is not multiplied",
                 "ActionRunScenario::TimeoutMultiplier", text);
    return 1.0;
}

void ActionRunScenario::ReadOptions(const MessageData& request)
{
    std::string_view document;
    request.GetUtf8("scenario", document);
    // An empty section in the request becomes "scripts"; an absent one leaves section_ as it was.
    if (request.GetString("section", section_) && section_.empty())
        section_ = "scripts";
    request.GetLong("scriptcount", scriptCount_);
    request.GetLong("totalscripts", totalScripts_);
    request.GetDouble("idlemult", idleMultiplier_);
    request.GetString("wirelessipaddress", wirelessAddress_);
    scenario_ = std::make_unique<Scenario>();
    // A scenario that fails to load is dropped, and DoWork then answers 1002.
    if (!scenario_->Load(document, !debug_))
        scenario_.reset();
}

void ActionRunScenario::WriteResponse(MessageData& response)
{
    Action::WriteResponse(response);
    // A background script that a signal ended answers with a negative
    // status, which the base sends without its text.
    if (GetStatus() < 0 && !GetErrorMessage().empty())
        response.SetString("errormessage", GetErrorMessage());
    response.SetString("name", scenario_ ? scenario_->GetName() : wxString());
    response.SetString("version", scenario_ ? scenario_->GetVersion() : wxString());
    response.SetLong("scriptcount", scriptCount_);
    // Without a loaded scenario, or with no operations, the score is reported as -1.
    response.SetDouble("score", !scenario_ || scenario_->GetOpCount() <= 0 ? -1.0 : score_);
    if (debug_)
        response.SetString("log", LastRecords(logger_->GetLogArray(wxString())));
}


void ActionRunScenario::DoWork()
{
    if (!scenario_) {
        SetStatus(kScenarioNotLoaded);
        SetErrorMessage(ErrorCodeTexts().GetText(kScenarioNotLoaded));
        Done();
        return;
    }
    if (!logger_->IsLoaded()) {
        SetStatus(kLoggerNotUsable);
        SetErrorMessage(ErrorCodeTexts().GetText(kLoggerNotUsable));
        Done();
        return;
    }
    // The time-out in seconds becomes milliseconds, is multiplied by BENCHMARK_TIMEOUT_MULT and is
    // clamped to between 1 and INT_MAX; for example, 600 s with a multiplier of 1.5 gives 900000
    // ms.
    const double timeoutMs = std::trunc(static_cast<double>(scenario_->GetTimeout()) * 1000.0 * TimeoutMultiplier());
    timeoutTimer_.StartOnce(static_cast<int>(std::clamp(timeoutMs, 1.0, static_cast<double>(INT_MAX))));

    PostProgressOfScripts();
    PostScenario(scenario_->GetName());
    wxLogMessage("Starting Scenario Stopwatch");
    stopwatch_.Start();

    // Launch returns -1 when a script cannot start, 0 for a section without scripts, and otherwise
    // the number started; with a positive count, completion comes later from the process ends.
    const int started = Launch(true);
    if (started < 0) {
        SetStatus(kLaunchFailed);
        SetErrorMessage(ErrorCodeTexts().GetText(kLaunchFailed));
        // Scripts that this Launch call had already started before the failure are killed here.
        KillAll();
        Done();
    } else if (started == 0) {
        wxLogVerbose("%s: scenario file does not appear to contain any scripts", "ActionRunScenario::DoWork");
        score_ = 0.0;
        SetStatus(0);
        Done();
    }
}

void ActionRunScenario::PostProgressOfScripts()
{
    // Posts the percent of scripts done: 3 of 12 posts 25. A total of 0 posts nothing.
    if (totalScripts_ != 0)
        PostProgress(static_cast<int>(scriptCount_ * 100 / totalScripts_));
}

bool ActionRunScenario::BuildArguments(const Script& script, wxArrayString& argv) const
{
    wxString error;
    if (!ExpandCommandLine(script.GetCommand(), argv, error)) {
        wxLogVerbose("%s: the command line of script %s cannot be used: %s", "ActionRunScenario::Launch",
                     script.GetName(), error);
        return false;
    }
    // Every occurrence of $IPADDRESS in every argument is replaced by the wireless address, which
    // must be an IP literal; if no argument contains the token, the address is never checked.
    for (wxString& arg : argv) {
        if (!arg.Contains(kIpAddressToken))
            continue;
        if (!IsIpLiteral(wirelessAddress_)) {
            wxLogVerbose("%s: the wireless address \"%s\" is not an IP address; script %s is not started",
                         "ActionRunScenario::Launch", wirelessAddress_, script.GetName());
            return false;
        }
        arg.Replace(kIpAddressToken, wirelessAddress_);
    }
    return true;
}

int ActionRunScenario::Launch(bool first)
{
    int count = 0;
    // Only the first call passes true to GetNextScript. The loop goes on past background and
    // concurrent scripts and stops after the first plain foreground one: for background B,
    // concurrent C, foreground F and foreground G, it starts B, C and F and leaves G for the next
    // call.
    for (Script* script = scenario_->GetNextScript(section_, first); script;
         script = scenario_->GetNextScript(section_, false)) {
        wxArrayString argv;
        auto process = std::make_unique<platform::ChildProcess>();
        // The raw pointer lets the exit handler read its own process's pid after ownership has
        // moved into a map.
        platform::ChildProcess* started = process.get();
        if (!BuildArguments(*script, argv) ||
            !process->Start(argv, [this, started](const platform::ExitStatus& status) {
                OnProcessExit(started->GetPid(), status);
            })) {
            wxLogVerbose("%s: failed to launch script %s", "ActionRunScenario::Launch", script->GetName());
            // Scripts started earlier in this same call stay in the maps.
            return -1;
        }
        const long pid = process->GetPid();
        wxLogVerbose("%s: launched script %s [%ld]", "ActionRunScenario::Launch", script->GetName(), pid);
        ++count;
        // scriptCount_ is seeded from the request's scriptcount and goes up with each launch, so
        // it counts across requests.
        ++scriptCount_;
        if (script->IsBackground()) {
            background_[pid] = Running{script, std::move(process)};
        } else {
            // The installation's own helpers (the measurement log's writer)
            // mean nothing to the user: the line keeps what it says.
            if (!IsInstallationHelper(argv[0]))
                PostStatusMessage(script->GetName());
            foreground_[pid] = Running{script, std::move(process)};
            platform::HoldForTest("workload-launched");
        }
        if (!script->IsBackground() && !script->IsConcurrent())
            break;
    }
    return count;
}

void ActionRunScenario::LaunchNextScript()
{
    // A new group starts only when no foreground script or pause is left, so a background script
    // that ends while foreground work runs launches nothing.
    if (foreground_.empty() && Launch(false) < 0) {
        FailWithCodeText(kLaunchFailed);
        return;
    }
    // Completion waits until the pause, every foreground script and every background script are
    // gone; only then is the run scored.
    if (pauseTimer_.IsRunning() || !foreground_.empty() || !background_.empty())
        return;
    // Only the "scripts" section is scored from the measurement log, and any other section scores
    // 0. A negative score is answered with status 1005.
    score_ = section_ == "scripts"
                 ? logger_->GenerateScore(scenario_->GetCalibration(), scenario_->GetOpCount(), debug_)
                 : 0.0;
    if (score_ < 0) {
        wxLogVerbose("%s: Error score is <0: %f", "ActionRunScenario::LaunchNextScript", score_);
        SetStatus(kScoreFailed);
        SetErrorMessage(ErrorCodeTexts().GetText(kScoreFailed));
    } else {
        SetStatus(0);
    }
    Done();
}

void ActionRunScenario::OnProcessExit(long pid, const platform::ExitStatus& status)
{
    // Processes parked by an earlier end are destroyed here, outside their own end handlers.
    ended_.clear();
    if (IsFinished())
        return;
    const int code = ScriptExitCode(status);
    const bool inForeground = foreground_.count(pid) > 0;
    ProcessMap& map = inForeground ? foreground_ : background_;
    const auto found = map.find(pid);
    // A pid found in neither map fails the run with 1006.
    if (found == map.end()) {
        Fail(kUnknownProcess, wxString::Format("Unknown script process id %ld", pid));
        return;
    }
    const Script& script = *found->second.script;
    // This runs inside the process object's end handler: it goes only later.
    ended_.push_back(std::move(found->second.process));
    map.erase(found);
    wxLogVerbose("%s: completed %s script %s [%ld] with status %d", "ActionRunScenario::OnProcessExit",
                 inForeground ? "foreground" : "background", script.GetName(), pid, code);

    // A signal's end is no failure the script reported: the measurement
    // log's last error record would be some other script's.
    const wxString signalText = ScriptSignalText(script.GetName(), status);
    // A clean exit leads to the pause. A foreground script with a negative code, or a background
    // one with exactly -1, fails as 3002 with the signal text. Any other failure keeps the
    // script's own code, with the signal text if there is one and otherwise the log's last ERROR
    // record.
    if (code == 0)
        PauseAfter(script);
    else if (inForeground ? code < 0 : code == -1)
        Fail(kUnexpectedExit, signalText);
    else if (!signalText.empty())
        Fail(code, signalText);
    else
        Fail(code, GetLogError());
}

void ActionRunScenario::PauseAfter(const Script& script)
{
    PostProgressOfScripts();
    const long cal = script.GetIdleUntil();
    if (cal < 0) {
        LaunchNextScript();
        return;
    }
    // The pause fills the time up to the script's idle-until mark, after scaling: ti = scaled(cal
    // × idlemult) − elapsed. For example, cal 60000 with a multiplier of 1 and 45000 ms elapsed
    // gives a 15000 ms pause (at a scale of 1); a mark already passed launches the next script at
    // once.
    const long long ta = stopwatch_.Time();
    wxLogVerbose("%s: Cal: %ld", "ActionRunScenario::OnProcessExit", cal);
    wxLogVerbose("%s: Ta: %lld", "ActionRunScenario::OnProcessExit", ta);
    const long long ti = static_cast<long long>(
        std::trunc(static_cast<double>(ScaledMilliseconds(cal * idleMultiplier_)) - static_cast<double>(ta)));
    wxLogVerbose("%s: Ti: %lld", "ActionRunScenario::OnProcessExit", ti);
    if (ti <= 0) {
        wxLogVerbose("Pause duration <= 0, Launching next script...");
        LaunchNextScript();
        return;
    }
    standbyRest_ = 0;
    long long pause = ti;
    // holdingDisplay_ stays true once any pause has taken the hold, so HaltWork knows to let the
    // display go.
    if (connectedStandby_) {
        holdingDisplay_ = StartHoldBright(*this) || holdingDisplay_;
        const long long idlePart = ScaledMilliseconds(kIdleBeforeStandbyMs);
        if (ti > idlePart) {
            // The part beyond the idle part goes to standby in whole seconds: with a ti of 900000
            // ms at a scale of 1, the timer waits 300000 ms and standby runs 600 s.
            standbyRest_ = ClampToInt((ti - idlePart) / 1000);
            pause = idlePart;
        }
    }
    wxLogVerbose("Pausing for (%ld * %0.2f) - %lld = %lld milliseconds", cal, idleMultiplier_, ta, ti);
    // The message shows the whole pause in seconds, the standby part included.
    PostStatusMessage(
        wxString::Format(TextInUiLanguage("Pause %d sec", "Pause %d s", "暂停 %d 秒"), ClampToInt(ti / 1000)));
    // The pause counts toward scriptCount_ like a launched script.
    ++scriptCount_;
    StartPause(pause);
}

void ActionRunScenario::StartPause(long long milliseconds)
{
    pauseTimer_.Stop();
    // The placeholder keeps foreground_ non-empty, so a background script that ends meanwhile
    // neither starts the next group nor finishes the run. During standby, after the timer has
    // fired, the placeholder alone holds them back.
    foreground_[kPausePlaceholder] = Running{&pausePlaceholder_, nullptr};
    // Clamped to between 1 and INT_MAX, because wxTimer takes an int.
    pauseTimer_.StartOnce(static_cast<int>(std::clamp<long long>(milliseconds, 1, INT_MAX)));
    // What the timer was given, read back from it: the pause that the log
    // announced is the one waited.
    wxLogVerbose("%s: Pause timer: %d", "ActionRunScenario::StartPause", pauseTimer_.GetInterval());
    platform::InputBlocker().Block(true);
}

void ActionRunScenario::OnPauseDone(wxTimerEvent&)
{
    if (IsFinished())
        return;
    // The display hold is let go when the idle part ends, before any standby run starts.
    if (connectedStandby_) {
        RunAllowFade(*this);
        holdingDisplay_ = false;
        if (standbyRest_ > 0) {
            StartConnectedStandby(standbyRest_);
            return;
        }
    }
    ResumeAfterPause();
}

// The standby tool runs as a child of its own, so that events (a halt, the
// time-out, background scripts) are handled while the machine is in standby.
void ActionRunScenario::StartConnectedStandby(int seconds)
{
    wxArrayString argv;
    // The tool's name adds the bitness and, on Windows 10, "_10". The doubled %% yields a literal
    // %, so ExpandEnvVars sees %BENCHMARK_DIR%.
    argv.push_back(ExpandEnvVars(wxString::Format("%%BENCHMARK_DIR%%/Scripts/ScriptCommon/pwrtest%s%s",
                                                  GetBitness(), IsWindows10() ? "_10" : "")));
    argv.push_back("/cs");
    argv.push_back(wxString::Format("/p:%i", seconds));
    // The start is read in boot time, so the check in OnStandbyEnd counts time spent asleep.
    const long long start = BootSeconds();
    standby_ = std::make_unique<platform::ChildProcess>();
    if (!standby_->Start(argv, [this, seconds, start](const platform::ExitStatus& status) {
            OnStandbyEnd(status, seconds, start);
        })) {
        // A launch failure sets 1030 but does not halt: the pause ends and the scenario goes on.
        standby_.reset();
        SetStatus(kStandbyNotEntered);
        SetErrorMessage("Failed to launch the process to enable Connected Standby.");
        ResumeAfterPause();
    }
}

void ActionRunScenario::OnStandbyEnd(const platform::ExitStatus& status, int seconds, long long startSeconds)
{
    // The process is parked rather than destroyed, because this runs inside the tool's own end
    // handler; the next script exit clears it.
    ended_.push_back(std::move(standby_));
    if (IsFinished())
        return;
    const int elapsed = ClampToInt(BootSeconds() - startSeconds);
    // The accepted window runs from 70% of the requested time minus 45 s up to 130% plus 45 s; for
    // 600 s that is 375 to 825 s.
    const int lower = static_cast<int>(0.7 * seconds) - 45;
    const int upper = 45 + static_cast<int>(1.3 * seconds);
    if (!status.Succeeded()) {
        SetStatus(kStandbyNotEntered);
        SetErrorMessage("Failed to launch the process to enable Connected Standby.");
    } else {
        wxLogVerbose("Actual connected standby time: %i, Expected connected standby time: %i", elapsed, seconds);
        if (elapsed < lower || elapsed > upper) {
            SetStatus(kStandbyOutOfRange);
            SetErrorMessage(wxString::Format(
                "Actual connected standby time differs than expected. Actual = %i, Expected = %i", elapsed, seconds));
        }
    }
    standbyRest_ = 0;
    ResumeAfterPause();
}

void ActionRunScenario::ResumeAfterPause()
{
    wxLogVerbose("Completed pause.  Launching next script...");
    platform::InputBlocker().Block(false);
    // Removing the placeholder lets LaunchNextScript start the next group or, if nothing is left,
    // score and complete.
    foreground_.erase(kPausePlaceholder);
    LaunchNextScript();
}

void ActionRunScenario::OnTimeout(wxTimerEvent&)
{
    if (!IsFinished())
        FailWithCodeText(kTimeout);
}

void ActionRunScenario::Fail(int status, const wxString& text)
{
    SetStatus(status);
    SetErrorMessage(text);
    // Status and text are set before Halt, and HaltWork keeps them across the display release.
    Halt();
}

void ActionRunScenario::FailWithCodeText(int status)
{
    Fail(status, ErrorCodeTexts().GetText(status));
}

int ActionRunScenario::KillAll()
{
    int failed = 0;
    // A script whose kill fails is still dropped from its map; only the number of failed kills is
    // returned.
    for (ProcessMap* map : {&foreground_, &background_}) {
        const char* kind = map == &foreground_ ? "foreground" : "background";
        for (auto& entry : *map) {
            // The pause placeholder has no process.
            if (!entry.second.process)
                continue;
            const wxString& name = entry.second.script->GetName();
            if (entry.second.process->IsRunning() && !entry.second.process->Kill()) {
                wxLogVerbose("%s: could not kill %s script %s [%ld]", "ActionRunScenario::KillAll", kind, name,
                             entry.first);
                ++failed;
            } else {
                wxLogVerbose("%s: killed %s script %s [%ld]", "ActionRunScenario::KillAll", kind, name, entry.first);
            }
            // Detached: its end no longer reaches this action.
            entry.second.process.reset();
        }
        map->clear();
    }
    if (standby_ && standby_->IsRunning() && !standby_->Kill()) {
        wxLogVerbose("%s: could not end connected standby [%ld]", "ActionRunScenario::KillAll", standby_->GetPid());
        ++failed;
    }
    standby_.reset();
    return failed;
}

wxString ActionRunScenario::GetLogError()
{
    const wxArrayString errors = logger_->GetLogArray("ERROR");
    if (errors.empty())
        return wxString();
    // The newest ERROR record is split on commas, and fields 2, 3 and 4 (counting from 0) form the
    // text: "a,b,c,d,e" gives "c (d) e", and missing fields come out empty.
    const wxArrayString fields = SplitString(errors.back(), ",");
    const auto field = [&fields](size_t index) { return index < fields.size() ? fields[index] : wxString(); };
    return wxString::Format("%s (%s) %s", field(2), field(3), field(4));
}

void ActionRunScenario::HaltWork()
{
    pauseTimer_.Stop();
    KillAll();
    // A display held for a pause is let go, or it would stay held for good;
    // the reason of the halt stays the response's status.
    if (holdingDisplay_) {
        const int status = GetStatus();
        const wxString text = GetErrorMessage();
        RunAllowFade(*this);
        SetStatus(status);
        SetErrorMessage(text);
        holdingDisplay_ = false;
    }
}

void ActionRunScenario::StopTimers()
{
    timeoutTimer_.Stop();
    pauseTimer_.Stop();
}
