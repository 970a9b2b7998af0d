#include "app/Startup.h"

#include "app/ProjectName.h"
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "controller/ResultsFile.h"
#include "controller/StateFileChoice.h"
#include "core/ConfigFile.h"
#include "core/ErrorCodeTexts.h"
#include "core/Utils.h"
#include "platform/TestHold.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace startup {

namespace {

const char* const kOnInit = "StandAloneApp::OnInit";
// The error recorded when a run ended with fewer iterations than its scenario needs.
constexpr int kTooFewIterations = 2015;
// The error recorded when the machine restarted in the middle of a run, a
// code of the controller's range that the error-code table leaves free.
constexpr int kUnexpectedReboot = 2014;
const char* const kUnexpectedRebootText = "Unexpected reboot occured";

// Empty when the state's project and result file lie inside the results
// folder, as they must whatever the file says; else what is wrong.
wxString ProjectProblem(const ControllerState& state)
{
    const wxString problem = CheckProjectName(state.GetProjectName(), wxString::npos);
    if (!problem.empty())
        return problem;
    return state.GetResultsFileName() == ResultsFileName(state) ? wxString() : state.GetResultsFileName();
}

// The finished run's figures: the battery life (when known), validity and
// the scores of the selected groups.
void WriteBatteryLifeAndScores(ResultsFile& results, const ControllerState& state, Aggregation& aggregation,
                               double minutes)
{
    if (minutes >= 0.0)
        results.SetBatteryLife(minutes);
    else
        wxLogWarning("%s: the battery run has no start or end time; no battery life is written", kOnInit);
    const GroupItemList groups = aggregation.GetGroups();
    state.ApplySelectedGroups(groups);
    results.SetValid(true);
    if (!results.GenerateScenarioScores(groups))
        wxLogWarning("%s: failed to generate scenario scores", kOnInit);
    if (!results.GenerateOverallScore(groups))
        wxLogWarning("%s: failed to generate overall score", kOnInit);
}

bool EnoughIterations(const ResultsFile& results, const ControllerState& state)
{
    return static_cast<unsigned>(results.GetIterationItemCount()) >= static_cast<unsigned>(state.GetMinIters());
}

// Dates the result, gives it the battery readings and saves it; true once
// the saved file reads back and verifies.
bool DateAndSave(ResultsFile& results, const ControllerState& state, const wxDateTime& now)
{
    results.SetCompletionDate(now);
    results.SetBatteryInterval(state.GetBatteryInterval());
    results.SetBatteryPoints(state.GetBatteryPoints());
    ResultsFile check;
    return results.Save(state.GetResultsFileName()) && check.Read(state.GetResultsFileName(), true);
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
    return wxFileName::FileExists(ControllerState::GetStateFileName()) ||
           wxFileName::FileExists(ControllerState::GetBackupStateFileName());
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
        return decision;
    }
    if (!wxFileName::FileExists(choice.path))
        return decision;
    wxLogVerbose("%s: reading state file %s", "StandAloneApp::OnInit", choice.path);
    if (!state.Read(choice.path, true)) {
        ConfigFile::MoveAside(choice.path);
        decision.outcome = Resume::Unreadable;
        decision.message = wxString::Format("Failed to read the state file %s", choice.path);
        return decision;
    }
    if (!state.GetResume()) {
        decision.outcome = Resume::UnexpectedReboot;
        decision.message = kUnexpectedRebootText;
        return decision;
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

double BatteryLifeMinutes(const ControllerState& state)
{
    const wxDateTime& start = state.GetStartTimestamp();
    const wxDateTime& end = state.GetEndTimestamp();
    if (!start.IsValid() || !end.IsValid())
        return -1.0;
    const long long milliseconds = (end - start).GetMilliseconds().GetValue();
    return static_cast<double>(milliseconds / 1000) / 60.0;
}

int LastReadingMinutes(const wxString& batteryPoints)
{
    const wxArrayString fields = wxSplit(batteryPoints, ',', '\0');
    int minutes = -1;
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        long value = 0;
        if (fields[i + 1] != "i" && fields[i].ToLong(&value))
            minutes = static_cast<int>(value);
    }
    return minutes;
}

Completion CompleteResultsFile(ResultsFile& results, const ControllerState& state, Aggregation& aggregation,
                               const wxDateTime& now, wxString& error)
{
    const wxString path = state.GetResultsFileName();
    wxLogVerbose("%s: reading the results file", kOnInit);
    if (!results.Read(path, !state.GetDebug())) {
        error = wxString::Format("Failed to read the results file %s", path);
        return Completion::ReadFailed;
    }
    // The run goes on with the groups it was started with, whatever the
    // aggregation file selects.
    const GroupItemList groups = aggregation.GetGroups();
    state.ApplySelectedGroups(groups);
    // In the middle of a run the result goes on growing; only its end is
    // completed, so that a restart for a reboot step marks nothing.
    if (!state.GetCompletedRun())
        return Completion::Done;

    if (EnoughIterations(results, state)) {
        wxLogVerbose("%s: writting battery results to the results file", kOnInit);
        WriteBatteryLifeAndScores(results, state, aggregation, BatteryLifeMinutes(state));
    } else {
        results.SetValid(true);
        if (results.GetErrorCode() <= 0) {
            results.SetErrorCode(kTooFewIterations);
            results.SetErrorMessage(ErrorCodeTexts().GetText(kTooFewIterations));
        }
    }
    if (!DateAndSave(results, state, now)) {
        error = wxString::Format("Failed to save the results file %s", path);
        return Completion::SaveFailed;
    }
    return Completion::Done;
}

Interrupted EndInterruptedRun(const ControllerState& state, Aggregation& aggregation, const wxDateTime& now,
                              wxString& report)
{
    const wxString problem = ProjectProblem(state);
    if (!problem.empty()) {
        report = wxString::Format("The interrupted run names a project outside the results folder: %s", problem);
        return Interrupted::Failed;
    }
    const wxString path = state.GetResultsFileName();
    if (!wxFileName::FileExists(path)) {
        // Ended before its result was first saved: nothing of the run is kept.
        const wxString folder = state.GetProjectDir();
        if (!wxFileName::DirExists(folder))
            report = "The interrupted run had not saved a result yet.";
        else if (wxFileName::Rmdir(folder))
            report = wxString::Format("The interrupted run had not saved a result yet; its empty folder %s was removed.",
                                      folder);
        else
            report = wxString::Format("The interrupted run had not saved a result yet; its folder %s is left as it is.",
                                      folder);
        return Interrupted::NoResult;
    }
    ResultsFile results;
    if (!results.Read(path, !state.GetDebug())) {
        report = wxString::Format("Failed to read the results file %s", path);
        return Interrupted::Failed;
    }

    const int lastReading = LastReadingMinutes(state.GetBatteryPoints());
    wxString reason = kUnexpectedRebootText;
    if (state.GetBattery() && state.GetStartTimestamp().IsValid() && lastReading >= 0) {
        double minutes = BatteryLifeMinutes(state);
        if (minutes < 0.0)
            minutes = lastReading;
        reason << " during the battery run; the battery life is taken to the last battery reading";
        if (EnoughIterations(results, state)) {
            WriteBatteryLifeAndScores(results, state, aggregation, minutes);
        } else {
            results.SetBatteryLife(minutes);
            results.SetValid(true);
        }
    } else {
        results.SetValid(true);
    }
    results.SetErrorCode(kUnexpectedReboot);
    results.SetErrorMessage(reason);
    if (!DateAndSave(results, state, now)) {
        report = wxString::Format("Failed to save the results file %s", path);
        return Interrupted::Failed;
    }
    report = wxString::Format("The result %s records it: %s.", path, reason);
    return Interrupted::Recorded;
}

}  // namespace startup
