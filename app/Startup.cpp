#include "app/Startup.h"

#include "app/ProjectName.h"
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "controller/ResultsFile.h"
#include "controller/StateFileChoice.h"
#include "core/ErrorCodeTexts.h"
#include "core/Utils.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace startup {

namespace {

// The error recorded when a run ended with fewer iterations than its scenario needs.
constexpr int kTooFewIterations = 2015;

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
        decision.outcome = Resume::Unreadable;
        decision.message = wxString::Format("Failed to read the state file %s", choice.path);
        return decision;
    }
    if (!state.GetResume()) {
        decision.outcome = Resume::UnexpectedReboot;
        decision.message = "Unexpected reboot occured";
        return decision;
    }
    // The file names the folder the result goes to: it must be the project's
    // own below the results folder, whatever the file says.
    const wxString problem = CheckProjectName(state.GetProjectName(), wxString::npos);
    if (!problem.empty() || state.GetResultsFileName() != ResultsFileName(state)) {
        decision.outcome = Resume::BadProject;
        decision.message = wxString::Format("The state file %s names a project outside the results folder: %s",
                                            choice.path, problem.empty() ? state.GetResultsFileName() : problem);
        return decision;
    }
    state.SetResume(false);
    if (!state.Save(choice.path)) {
        decision.outcome = Resume::NotSaved;
        decision.message = wxString::Format("Failed to save the state file %s", choice.path);
        return decision;
    }
    decision.outcome = Resume::Resumed;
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

Completion CompleteResultsFile(ResultsFile& results, const ControllerState& state, Aggregation& aggregation,
                               const wxDateTime& now, wxString& error)
{
    const char* where = "StandAloneApp::OnInit";
    const wxString path = state.GetResultsFileName();
    wxLogVerbose("%s: reading the results file", where);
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

    if (static_cast<unsigned>(results.GetIterationItemCount()) >= static_cast<unsigned>(state.GetMinIters())) {
        wxLogVerbose("%s: writting battery results to the results file", where);
        const double minutes = BatteryLifeMinutes(state);
        if (minutes >= 0.0)
            results.SetBatteryLife(minutes);
        else
            wxLogWarning("%s: the battery run has no start or end time; no battery life is written", where);
        results.SetValid(true);
        if (!results.GenerateScenarioScores(groups))
            wxLogWarning("%s: failed to generate scenario scores", where);
        if (!results.GenerateOverallScore(groups))
            wxLogWarning("%s: failed to generate overall score", where);
    } else {
        results.SetValid(true);
        if (results.GetErrorCode() <= 0) {
            results.SetErrorCode(kTooFewIterations);
            results.SetErrorMessage(ErrorCodeTexts().GetText(kTooFewIterations));
        }
    }
    results.SetCompletionDate(now);
    results.SetBatteryInterval(state.GetBatteryInterval());
    results.SetBatteryPoints(state.GetBatteryPoints());

    ResultsFile check;
    if (!results.Save(path) || !check.Read(path, true)) {
        error = wxString::Format("Failed to save the results file %s", path);
        return Completion::SaveFailed;
    }
    return Completion::Done;
}

}  // namespace startup
