#pragma once
// Completing a run's result file from its saved controller state, at the
// start that follows the run. A finished run gets its battery life and
// scores (with enough iterations, else error 2015); a run that a restart
// nobody asked for cut short gets error 2014 and what its saved readings
// give. Either way the result is dated, given the battery readings and
// saved, and counts as saved only once it reads back and verifies; a
// readings file it does not hold whole (a damaged line in its middle) is
// named where the clean-up after the run keeps it aside. The
// saved state is only read: completing the same state again gives the same
// result, so a start cut short while completing can simply complete again.

#include <wx/datetime.h>
#include <wx/string.h>

class Aggregation;
class ControllerState;
class ResultsFile;

namespace resultcompletion {

// The reason recorded for a run cut short by a restart nobody asked for.
extern const char* const kUnexpectedRebootText;

// Reads the run's result file on a resume and selects the run's groups (those
// of the state file) in the aggregation; a run that has ended
// ("completedrun") is completed: with enough iterations its battery life,
// scenario scores and overall score, otherwise error 2015 (unless the result
// or the state holds an error: the state's is the one the run could not
// write into the result, and is recorded); then it is dated,
// given the battery points and saved, and the saved file is read back and
// verified. `error` says what failed.
enum class Completion { Done, ReadFailed, SaveFailed };
Completion CompleteResultsFile(ResultsFile& results, const ControllerState& state, Aggregation& aggregation,
                               const wxDateTime& now, wxString& error);

// Minutes from the battery run's start to its end; -1 when either is unset.
double BatteryLifeMinutes(const ControllerState& state);

// What a run that reached its battery threshold measured, kept in its result
// whatever ended it afterwards: the battery life to the threshold reading
// and, with enough iterations, the scenario scores and the overall score.
// The error fields are left as they are.
void KeepMeasuredBatteryRun(ResultsFile& results, const ControllerState& state, Aggregation& aggregation);

// The minutes of the last battery reading among the points ("m,p" entries,
// "m,i" marks between iterations); -1 when there is none.
int LastReadingMinutes(const wxString& batteryPoints);

// Records in the result file of a run cut short by a restart nobody asked
// for (or a power off at a suspend announcement: `cause` says which) the
// reason (error 2014); a restart during the battery run also
// completes it from the readings saved so far: the battery life to the last
// reading (the end time the controller saves with each reading), the
// readings, and the scores when enough iterations were done; one that died
// before the first reading says so. `note`, when given, follows the reason
// in the result's message. A run whose result is not found leaves its saved
// readings to the clean-up, which keeps them aside (the report names them),
// and an empty project folder, which is removed.
// The state's project must already be known to lie below the results folder.
// `report` says what became of the run; NotSaved: the result cannot be saved
// now, and nothing has changed.
enum class Interrupted { Recorded, NoResult, Failed, NotSaved };
Interrupted RecordInterruptedRun(const ControllerState& state, Aggregation& aggregation, const wxDateTime& now,
                                 wxString& report, const wxString& cause = kUnexpectedRebootText,
                                 const wxString& note = wxString());

// Saves the result that ends a run and reads it back; true only when the
// saved file verifies.
bool SaveVerified(ResultsFile& results, const wxString& path);

}  // namespace resultcompletion
