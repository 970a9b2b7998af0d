#include "controller/ResultCompletion.h"

#include "controller/Aggregation.h"
#include "controller/BatteryReadingsFile.h"
#include "controller/ControllerState.h"
#include "controller/KeptReadings.h"
#include "controller/ResultsFile.h"
#include "core/ErrorCodeTexts.h"
#include "platform/TestHold.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace resultcompletion {

const char* const kUnexpectedRebootText = "Unexpected reboot occured";

namespace {

const char* const kOnInit = "StandAloneApp::OnInit";
// The error recorded when a run ended with fewer iterations than its scenario needs.
constexpr int kTooFewIterations = 2015;
// The error recorded when the machine restarted in the middle of a run, a
// code of the controller's range that the error-code table leaves free.
constexpr int kUnexpectedReboot = 2014;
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

// The battery life of `minutes` and, with enough iterations, the scores.
void KeepMeasured(ResultsFile& results, const ControllerState& state, Aggregation& aggregation, double minutes)
{
    if (EnoughIterations(results, state)) {
        WriteBatteryLifeAndScores(results, state, aggregation, minutes);
        return;
    }
    if (minutes >= 0.0)
        results.SetBatteryLife(minutes);
    results.SetValid(true);
}

// Adds a note to the result's message beside whatever else it says, once
// however often the result is completed.
void AddNote(ResultsFile& results, const wxString& note)
{
    const wxString message = results.GetErrorMessage();
    if (note.empty() || message.Contains(note.Mid(1)))
        return;
    // A note that begins the message begins with a capital, as messages do.
    results.SetErrorMessage(message.empty() ? note.Left(1).Upper() + note.Mid(1) : message + "; " + note);
}

// What became of the saved readings the result does not hold: a readings
// file that it does not hold whole is kept aside by the clean-up after the
// run, under the name the result gives, with the readings it holds beyond
// the result's; readings the state files counted that no file holds any more
// (a tail torn by a power loss) were lost. The state is only read here, so
// that completing again gives the same result.
void NoteReadingsNotHeld(ResultsFile& results, const ControllerState& state)
{
    const wxString& file = state.GetReadingsFileName();
    std::vector<keptreadings::Kept> kept;
    if (!file.empty() && wxFileName::FileExists(file) && !keptreadings::HeldBy(file, results.GetBatteryPoints())) {
        kept.push_back(keptreadings::Planned(file, results.GetBatteryPoints()));
        AddNote(results, keptreadings::Held(BatteryReadingsFile::CountReadings(results.GetBatteryPoints()), false));
    }
    const int lost = state.GetReadingsLost() - (kept.empty() ? 0 : kept[0].readings);
    if (lost > 0) {
        wxString text = lost == 1 ? wxString("1 saved battery reading was lost (its saved line was torn or damaged)")
                                  : wxString::Format("%d saved battery readings were lost (their saved lines were "
                                                     "torn or damaged)",
                                                     lost);
        if (kept.empty())
            text << (lost == 1 ? "; the result keeps the readings before it"
                               : "; the result keeps the readings before them");
        AddNote(results, text);
    }
    AddNote(results, keptreadings::Note(kept));
}

// Dates the result, gives it the battery readings and saves it; true once
// the saved file reads back and verifies.
bool DateAndSave(ResultsFile& results, const ControllerState& state, const wxDateTime& now)
{
    results.SetCompletionDate(now);
    results.SetBatteryInterval(state.GetBatteryInterval());
    results.SetBatteryPoints(state.GetBatteryPoints());
    NoteReadingsNotHeld(results, state);
    return SaveVerified(results, state.GetResultsFileName());
}

}  // namespace

bool SaveVerified(ResultsFile& results, const wxString& path)
{
    platform::HoldForTest("saving-run-end");
    ResultsFile check;
    return results.Save(path) && check.Read(path, true);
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

void KeepMeasuredBatteryRun(ResultsFile& results, const ControllerState& state, Aggregation& aggregation)
{
    KeepMeasured(results, state, aggregation, BatteryLifeMinutes(state));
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

    // An error the run could not write into its result (a full disk) is
    // still in the state: it is the reason the result records.
    if (results.GetErrorCode() <= 0 && state.GetErrorCode() != 0) {
        results.SetErrorCode(state.GetErrorCode());
        results.SetErrorMessage(ErrorCodeTexts().GetText(state.GetErrorCode()));
    }
    if (EnoughIterations(results, state)) {
        wxLogVerbose("%s: writting battery results to the results file", kOnInit);
        KeepMeasuredBatteryRun(results, state, aggregation);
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

Interrupted RecordInterruptedRun(const ControllerState& state, Aggregation& aggregation, const wxDateTime& now,
                                 wxString& report, const wxString& cause, const wxString& note)
{
    const wxString path = state.GetResultsFileName();
    if (!wxFileName::FileExists(path)) {
        // Not saved yet, or deleted since: either way nothing of the run
        // but its saved readings is left, which the clean-up keeps aside.
        const wxString folder = state.GetProjectDir();
        report = wxString::Format("No result of the interrupted run was found at %s (not saved yet, or deleted)", path);
        if (wxFileName::DirExists(folder)) {
            report << wxString::Format(wxFileName::Rmdir(folder) ? "; its empty folder %s was removed"
                                                                 : "; its folder %s is left as it is",
                                       folder);
        }
        const wxString kept = keptreadings::Note(keptreadings::NotHeld(wxString()));
        report << (kept.empty() ? wxString() : "; " + kept) << ".";
        return Interrupted::NoResult;
    }
    ResultsFile results;
    if (!results.Read(path, !state.GetDebug())) {
        report = wxString::Format("Failed to read the results file %s", path);
        return Interrupted::Failed;
    }

    const int lastReading = LastReadingMinutes(state.GetBatteryPoints());
    wxString reason = cause;
    if (state.GetBattery() && state.GetStartTimestamp().IsValid() && lastReading >= 0) {
        double minutes = BatteryLifeMinutes(state);
        if (minutes < 0.0)
            minutes = lastReading;
        reason << " during the battery run; the battery life is taken to the last battery reading";
        KeepMeasured(results, state, aggregation, minutes);
    } else {
        // The state is saved as the battery run starts: a battery that died
        // before its first reading ended the run there. Readings that were
        // saved but lost (their lines torn) are no such thing: the note of
        // the loss says what became of them.
        if (state.GetBattery() && state.GetStartTimestamp().IsValid())
            reason << (state.GetReadingsLost() > 0 ? " during the battery run"
                                                   : " during the battery run, before its first battery reading");
        results.SetValid(true);
    }
    results.RecordError(kUnexpectedReboot, reason);
    AddNote(results, note);
    if (!DateAndSave(results, state, now)) {
        report = wxString::Format("Failed to save the results file %s", path);
        return Interrupted::NotSaved;
    }
    report = wxString::Format("The result %s records it: %s.", path, results.GetErrorMessage());
    return Interrupted::Recorded;
}

}  // namespace resultcompletion
