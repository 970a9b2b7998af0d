#include "app/Startup.h"

#include "app/ProjectName.h"
#include "app/RunEnd.h"
#include "controller/Aggregation.h"
#include "controller/BatteryReadingsFile.h"
#include "controller/ControllerState.h"
#include "controller/KeptReadings.h"
#include "controller/ResultsFile.h"
#include "controller/StateFileChoice.h"
#include "core/ConfigFile.h"
#include "core/Utils.h"
#include "harness/SuspendPowerOff.h"
#include "platform/Platform.h"
#include "platform/TestHold.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace startup {

namespace {

const char* const kOnInit = "StandAloneApp::OnInit";
// "Failed to save Controller state file": the code of a run that lost its
// state, also when it was damaged between its save and the restart.
constexpr int kStateFileLost = 2007;
// What the result of a run that cannot go on from its state files records.
const char* const kDamagedCause = "The controller state files were damaged during the restart (not a file, or their "
                                  "signature does not verify); the run cannot go on";
const char* const kLostCause = "The controller state files were missing at the restart, though the run had left "
                               "its traces; the run cannot go on";
const char* const kStaleCause = "The controller state file was older than the run's saved battery readings (it "
                                "places the run before its battery phase); the run cannot go on";

// Empty when the state's project and result file lie inside the results
// folder, as they must whatever the file says; else what is wrong.
wxString ProjectProblem(const ControllerState& state)
{
    const wxString problem = CheckProjectName(state.GetProjectName(), wxString::npos);
    if (!problem.empty())
        return problem;
    return state.GetResultsFileName() == ResultsFileName(state) ? wxString() : state.GetResultsFileName();
}

// Why the run of the state ended without its end: the power off the
// harness made at a suspend announcement during the run, else a restart
// nobody asked for.
wxString InterruptionCause(const ControllerState& state)
{
    suspendpoweroff::Note note;
    if (suspendpoweroff::Read(state.GetTimestamp(), note))
        return suspendpoweroff::Describe(note);
    return resultcompletion::kUnexpectedRebootText;
}

}  // namespace

void SetStateDefaults(ControllerState& state)
{
    state.SetBenchmark(GetProductName());
    state.SetRetryMax(0);
    state.SetRetryWait(120);
    state.SetBattery(true);
    state.SetBatteryThreshold(0.07);
    state.SetContinuous(true);
    state.SetIteration(1);
}

void ApplyModeRules(ControllerState& state)
{
    if (!state.GetDebug()) {
        state.SetInstrument(false);
        state.SetNoReboot(false);
        state.SetNoSysInfo(false);
        state.SetIdleMult(1.0);
        state.SetContinuous(true);
        state.SetBattery(true);
    }
    if (state.GetNoReboot()) {
        state.SetRetryMax(0);
        state.SetRetryWait(0);
    }
}

wxString ResultsFileName(const ControllerState& state)
{
    return wxString::Format("%s%s.fdr", state.GetProjectDir(), state.GetProjectName());
}

bool AnyStateFileExists()
{
    // Whatever stands at either path: one that is not a file is unusable, and
    // is reported and moved aside like a damaged file.
    return wxFileName::Exists(ControllerState::GetStateFileName()) ||
           wxFileName::Exists(ControllerState::GetBackupStateFileName());
}

namespace {

// The logs set aside before: "<log>.bad", "<log>.bad2", ...
std::vector<std::filesystem::path> SetAsideLogs(const std::filesystem::path& log)
{
    std::vector<std::filesystem::path> found;
    const std::string prefix = log.filename().string() + ".bad";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(log.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos && entry.is_regular_file(error))
            found.push_back(entry.path());
    }
    return found;
}

// Removes the oldest set-aside logs (by their last write) until `keep` are left.
void RemoveOldestSetAsideLogs(const std::filesystem::path& log, size_t keep)
{
    std::vector<std::filesystem::path> logs = SetAsideLogs(log);
    if (logs.size() <= keep)
        return;
    std::error_code error;
    std::sort(logs.begin(), logs.end(), [&error](const auto& a, const auto& b) {
        return std::filesystem::last_write_time(a, error) < std::filesystem::last_write_time(b, error);
    });
    for (size_t i = 0; i + keep < logs.size(); ++i) {
        if (!std::filesystem::remove(logs[i], error))
            wxLogWarning("%s: the old log %s cannot be removed", kOnInit, logs[i].string());
    }
}

}  // namespace

bool SetAsideLeftoverLog()
{
    const wxString path = ExpandEnvVars("%BENCHMARK_DIR%/bin/applog.txt");
    if (!wxFileName::Exists(path))
        return true;
    // Room for this one among the kept ones.
    RemoveOldestSetAsideLogs(path.utf8_string(), kKeptSetAsideLogs - 1);
    wxLogWarning("%s: %s is the log of an earlier start that no run moved into its project folder (a run killed "
                 "before it could, or a start that ended with an error); it is moved aside (the latest %zu such logs "
                 "are kept)",
                 kOnInit, path, kKeptSetAsideLogs);
    return !ConfigFile::MoveAside(path).empty();
}

ResumeDecision DecideResume(ControllerState& state)
{
    ResumeDecision decision;
    const StateFileChoice choice = SelectRecentStateFile(true);
    // Kept for a look: the clean-up after the report removes the state files.
    for (const wxString& unusable : choice.unusable)
        ConfigFile::MoveAside(unusable);
    decision.path = choice.path;
    if (choice.corrupted) {
        decision.outcome = Resume::Corrupted;
        decision.message = "both controller state files are corrupted";
        decision.cause = kDamagedCause;
        return decision;
    }
    if (!wxFileName::FileExists(choice.path)) {
        // A new start unless a run in progress lost its state files: a new
        // run's clean-up would delete its readings, and its result would
        // never be finished.
        if (RunTracesExist()) {
            decision.outcome = Resume::Lost;
            decision.message = "No controller state file was found, but a run in progress left its traces (its "
                               "battery readings, its restart entry or its unfinished result)";
            decision.cause = kLostCause;
        }
        return decision;
    }
    wxLogVerbose("%s: reading state file %s", kOnInit, choice.path);
    if (!state.Read(choice.path, true)) {
        ConfigFile::MoveAside(choice.path);
        decision.outcome = Resume::Unreadable;
        decision.message = wxString::Format("Failed to read the state file %s", choice.path);
        return decision;
    }
    // The battery run sets its start time, and saves it, before its first
    // reading: a state without one whose readings file holds readings was
    // saved before them and put back (an older copy). Resumed, it would run
    // the battery phase again from a half-empty battery.
    if (!state.GetStartTimestamp().IsValid() && !state.GetBatteryPoints().empty()) {
        ConfigFile::MoveAside(choice.path, "is older than the run's saved battery readings");
        decision.outcome = Resume::Stale;
        decision.message = wxString::Format(
            "The state file %s places the run before its battery phase, but the run has saved battery readings",
            choice.path);
        decision.cause = kStaleCause;
        return decision;
    }
    if (!state.GetResume()) {
        if (!state.GetCompletedRun()) {
            decision.outcome = Resume::UnexpectedReboot;
            decision.message = InterruptionCause(state);
            return decision;
        }
        // A finished run whose flag is already cleared was being completed
        // when the machine went down: it is completed again from the same state.
        wxLogMessage("%s: the end of the finished run was cut short; it is completed again", kOnInit);
    }
    // The file names the folder the result goes to: it must be the project's
    // own below the results folder, whatever the file says.
    const wxString problem = ProjectProblem(state);
    if (!problem.empty()) {
        decision.outcome = Resume::BadProject;
        decision.message = wxString::Format("The state file %s names a project outside the results folder: %s",
                                            choice.path, problem);
        return decision;
    }
    state.SetResume(false);
    if (!state.Save(choice.path)) {
        decision.outcome = Resume::NotSaved;
        decision.message = wxString::Format("Failed to save the state file %s", choice.path);
        return decision;
    }
    decision.outcome = Resume::Resumed;
    platform::HoldForTest("resumed");
    return decision;
}

namespace {

// The newest result below the results folder that no end has completed yet.
wxString NewestUnfinishedResult()
{
    const wxString top = ExpandEnvVars("%BENCHMARK_DIR%/Results");
    wxArrayString files;
    if (wxFileName::DirExists(top))
        wxDir::GetAllFiles(top, &files, "*.fdr", wxDIR_DIRS | wxDIR_FILES);
    wxString newest;
    wxDateTime newestTime;
    for (const wxString& file : files) {
        ResultsFile results;
        if (!results.Read(file, true) || results.GetValid() || results.GetErrorCode() != 0)
            continue;
        const wxDateTime modified = wxFileName(file).GetModificationTime();
        if (newest.empty() || modified.IsLaterThan(newestTime)) {
            newest = file;
            newestTime = modified;
        }
    }
    return newest;
}

// The battery readings a run whose state files are lost had saved: those of
// its readings file (the one made last) whose lines verify. Each line
// carries its own digest, chained from the file's first line with the
// installation's key alone: the lines that verify can be trusted without the
// state that named the file.
wxString ReadSavedReadings()
{
    const wxString path = ControllerState::GetNewestReadingsFileName();
    BatteryReadingsFile file;
    std::vector<BatteryReadingsFile::Record> records;
    if (path.empty() || !file.Load(path, BatteryReadingsFile::Mark(), true, records))
        return wxString();
    return BatteryReadingsFile::JoinEntries(records);
}

// `text`, followed by `note` when there is one.
wxString WithNote(const wxString& text, const wxString& note)
{
    return note.empty() ? text : text + "; " + note;
}

}  // namespace

bool RunTracesExist()
{
    if (!ControllerState::GetReadingsFileNames().empty() ||
        platform::Registry().HasValue(runend::kRunKey, runend::kRunValue))
        return true;
    // A result that does not read is no run's trace, and is left alone.
    wxLogNull quiet;
    return !NewestUnfinishedResult().empty();
}

bool EndRunWithDamagedState(const wxString& cause, const wxDateTime& now, wxString& result, wxString& report)
{
    // The clean-up after the end deletes a readings file only where the
    // result holds its readings; those it does not hold are kept aside here
    // already, so that the result and the report name them.
    const wxString path = NewestUnfinishedResult();
    if (path.empty()) {
        report = WithNote("No unfinished result of the run was found",
                          keptreadings::Note(keptreadings::KeepNotHeld(wxString()))) +
                 ".";
        return false;
    }
    ResultsFile results;
    if (!results.Read(path, true)) {
        report = WithNote(wxString::Format("Failed to read the results file %s", path),
                          keptreadings::Note(keptreadings::KeepNotHeld(wxString())));
        return false;
    }
    wxString reason = cause;
    // The battery life needs the start of the battery run, which only the
    // state held: it stays unknown.
    const wxString points = ReadSavedReadings();
    const int count = BatteryReadingsFile::CountReadings(points);
    if (count > 0) {
        results.SetBatteryPoints(points);
        reason << (count == 1 ? wxString("; the result keeps the 1 battery reading the run saved")
                              : wxString::Format("; the result keeps the %d battery readings the run saved", count));
    }
    wxArrayString kept = keptreadings::KeepNotHeld(results.GetBatteryPoints());
    reason = WithNote(reason, keptreadings::Note(kept));
    results.SetValid(true);
    results.SetErrorCode(kStateFileLost);
    results.SetErrorMessage(reason);
    results.SetCompletionDate(now);
    ResultsFile check;
    if (!results.Save(path) || !check.Read(path, true)) {
        for (const wxString& name : keptreadings::KeepNotHeld(wxString()))
            kept.Add(name);
        report = WithNote(wxString::Format("Failed to save the results file %s", path), keptreadings::Note(kept));
        return false;
    }
    result = path;
    report = wxString::Format("The result %s records it: %s.", path, reason);
    return true;
}

resultcompletion::Interrupted EndInterruptedRun(const ControllerState& state, Aggregation& aggregation,
                                               const wxDateTime& now, wxString& report)
{
    const wxString problem = ProjectProblem(state);
    if (!problem.empty()) {
        report = wxString::Format("The interrupted run names a project outside the results folder: %s", problem);
        return resultcompletion::Interrupted::Failed;
    }
    return resultcompletion::RecordInterruptedRun(state, aggregation, now, report, InterruptionCause(state));
}

}  // namespace startup
