#include "app/Startup.h"

#include "app/ProjectName.h"
#include "app/RunEnd.h"
#include "app/UnsavedEnd.h"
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
// What the result of a run that cannot go on from its state files records,
// by what the start found (an unsavedend word).
wxString CauseOf(const wxString& found)
{
    if (found == unsavedend::kMissing)
        return "The controller state files were missing at the restart, though the run had left its traces; the run "
               "cannot go on";
    if (found == unsavedend::kStale)
        return "The controller state file was older than the run's saved battery readings (it places the run before "
               "its battery phase); the run cannot go on";
    return "The controller state files were damaged during the restart (not a file, or their signature does not "
           "verify); the run cannot go on";
}

// Whether the readings file at `path` holds a byte (none when there is no such file).
bool HoldsAnyLine(const wxString& path)
{
    return !path.empty() && wxFileName::FileExists(path) && wxFileName::GetSize(path) != 0;
}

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

wxString ProjectFolder(const ControllerState& state)
{
    const wxString folder = state.GetProjectDir();
    return ProjectProblem(state).empty() && wxFileName::DirExists(folder) ? folder : wxString();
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
        decision.found = unsavedend::kDamaged;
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
            decision.found = unsavedend::kMissing;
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
    // reading: a state without one whose readings file holds anything (a
    // reading, or a line that does not verify) was saved before them and put
    // back (an older copy). Resumed, it would run the battery phase again
    // from a half-empty battery.
    if (!state.GetStartTimestamp().IsValid() &&
        (!state.GetBatteryPoints().empty() || HoldsAnyLine(state.GetReadingsFileName()))) {
        ConfigFile::MoveAside(choice.path, "is older than the run's saved battery readings");
        decision.outcome = Resume::Stale;
        decision.message = wxString::Format(
            "The state file %s places the run before its battery phase, but the run has saved battery readings",
            choice.path);
        decision.found = unsavedend::kStale;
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

// What a start that cannot save the result that ends the run leaves for a
// later one.
wxString LeftForLaterEnd()
{
    const wxString readings = keptreadings::Staying();
    return "the run's files are left as they are for a later start, which ends the run once its result can be saved" +
           (readings.empty() ? wxString() : " (" + readings + ")") + "; nothing restarts the benchmark for it";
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

Ending EndRunWithDamagedState(const wxString& found, const wxDateTime& now, wxString& result, wxString& report)
{
    // Nothing is moved here: the clean-up after the end keeps aside the
    // readings files that the saved result does not hold, under the names
    // the result and the report give; a result that cannot be saved leaves
    // them, and every other file of the run, for a later start.
    const wxString path = NewestUnfinishedResult();
    ResultsFile results;
    if (path.empty() || !results.Read(path, true)) {
        report = WithNote("No unfinished result of the run was found",
                          keptreadings::Note(keptreadings::NotHeld(wxString()))) +
                 ".";
        return Ending::NoResult;
    }
    // A start before this one ended the run and could not save the result:
    // what it found of the run is what the result records, with that.
    unsavedend::Note unsaved;
    const bool endedBefore = unsavedend::Read(path, unsaved);
    const wxString what = endedBefore && unsaved.found != unsavedend::kInterrupted ? unsaved.found : found;
    wxString reason = CauseOf(what);
    // The battery life needs the start of the battery run, which only the
    // state held: it stays unknown.
    const wxString points = ReadSavedReadings();
    if (!points.empty())
        results.SetBatteryPoints(points);
    const std::vector<keptreadings::Kept> kept = keptreadings::NotHeld(results.GetBatteryPoints());
    const int count = BatteryReadingsFile::CountReadings(results.GetBatteryPoints());
    if (count > 0)
        reason = WithNote(reason, keptreadings::Held(count, kept.empty()));
    reason = WithNote(reason, keptreadings::Note(kept));
    if (endedBefore)
        reason = WithNote(reason, unsavedend::Describe(unsaved));
    results.SetValid(true);
    results.SetErrorCode(kStateFileLost);
    results.SetErrorMessage(reason);
    results.SetCompletionDate(now);
    if (!resultcompletion::SaveVerified(results, path)) {
        unsavedend::Record({path, what, now});
        report = wxString::Format("Failed to save the results file %s; %s", path, LeftForLaterEnd());
        return Ending::NotSaved;
    }
    result = path;
    report = wxString::Format("The result %s records it: %s.", path, reason);
    return Ending::Ended;
}

resultcompletion::Interrupted EndInterruptedRun(const ControllerState& state, Aggregation& aggregation,
                                               const wxDateTime& now, wxString& report)
{
    const wxString problem = ProjectProblem(state);
    if (!problem.empty()) {
        report = wxString::Format("The interrupted run names a project outside the results folder: %s", problem);
        return resultcompletion::Interrupted::Failed;
    }
    const wxString path = state.GetResultsFileName();
    unsavedend::Note unsaved;
    const wxString note = unsavedend::Read(path, unsaved) ? unsavedend::Describe(unsaved) : wxString();
    const resultcompletion::Interrupted outcome =
        resultcompletion::RecordInterruptedRun(state, aggregation, now, report, InterruptionCause(state), note);
    if (outcome == resultcompletion::Interrupted::NotSaved) {
        unsavedend::Record({path, unsavedend::kInterrupted, now});
        report << "; " << LeftForLaterEnd();
    }
    return outcome;
}

}  // namespace startup
