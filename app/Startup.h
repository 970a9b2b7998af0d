#pragma once
// The decisions of start-up that need no window: the controller state's
// defaults and the rules of debug mode, whether this start resumes a run, and
// the completion of a finished run's result file.

#include <wx/datetime.h>
#include <wx/string.h>

class Aggregation;
class ControllerState;
class ResultsFile;

namespace startup {

// The defaults a run starts from before the command line or a state file.
void SetStateDefaults(ControllerState& state);
// Outside debug mode the options that change what a run measures are reset
// (nobattery, nosysinfo, idlemult and the test-only flags), and without
// reboots no retry waits for one.
void ApplyModeRules(ControllerState& state);

// The path of a project's result file.
wxString ResultsFileName(const ControllerState& state);

enum class Resume {
    Fresh,             // no state file: a new start
    Resumed,           // a planned restart: the run goes on from `path`
    Corrupted,         // state files exist but none can be read
    Unreadable,        // the chosen file cannot be read now
    UnexpectedReboot,  // the machine restarted without the controller asking (the state is read)
    BadProject,        // the file names a project or result file outside the results
    NotSaved,          // the cleared resume flag cannot be saved
};

struct ResumeDecision {
    Resume outcome = Resume::Fresh;
    wxString path;     // the state file chosen
    wxString message;  // for every outcome but Fresh and Resumed
};

// Chooses the state file to resume from and reads it into `state` (checking
// its signature). A resume clears the file's resume flag at once, so that a
// further restart nobody asked for is recognised. A state file that cannot be
// read or verified is moved aside, never deleted.
ResumeDecision DecideResume(ControllerState& state);

// Whether a state file exists at all: then this start was made by the
// automatic restart, and nobody need be watching.
bool AnyStateFileExists();

// Reads the run's result file on a resume and selects the run's groups (those
// of the state file) in the aggregation; a run that has ended
// ("completedrun") is completed: with enough iterations its battery life,
// scenario scores and overall score, otherwise error 2015; then it is dated,
// given the battery points and saved, and the saved file is read back and
// verified. `error` says what failed.
enum class Completion { Done, ReadFailed, SaveFailed };
Completion CompleteResultsFile(ResultsFile& results, const ControllerState& state, Aggregation& aggregation,
                               const wxDateTime& now, wxString& error);

// Minutes from the battery run's start to its end; -1 when either is unset.
double BatteryLifeMinutes(const ControllerState& state);

// The minutes of the last battery reading among the points ("m,p" entries,
// "m,i" marks between iterations); -1 when there is none.
int LastReadingMinutes(const wxString& batteryPoints);

// Ends the run of a state file whose machine restarted without the
// controller asking. Its result file records the reason (error 2014); a
// restart during the battery run also completes it from the readings saved
// so far: the battery life to the last reading (the end time the controller
// saves with each reading), the readings, and the scores when enough
// iterations were done. A run that never saved its result leaves an empty
// project folder, which is removed. `report` says what became of the run.
enum class Interrupted { Recorded, NoResult, Failed };
Interrupted EndInterruptedRun(const ControllerState& state, Aggregation& aggregation, const wxDateTime& now,
                              wxString& report);

}  // namespace startup
