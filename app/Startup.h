#pragma once
// The decisions of start-up that need no window: the controller state's
// defaults and the rules of debug mode, whether this start resumes a run,
// and whether an interrupted run's result is completed (the controller's
// `resultcompletion` does the completing).

#include "controller/ResultCompletion.h"

#include <wx/datetime.h>
#include <wx/string.h>

class Aggregation;
class ControllerState;

namespace startup {

// The defaults a run starts from before the command line or a state file.
void SetStateDefaults(ControllerState& state);
// Outside debug mode the options that change what a run measures are reset
// (nobattery, nosysinfo, idlemult and the test-only flags), and without
// reboots no retry waits for one.
void ApplyModeRules(ControllerState& state);

// The path of a project's result file.
wxString ResultsFileName(const ControllerState& state);
// The state's project folder, when it lies in the results folder and
// exists; empty otherwise.
wxString ProjectFolder(const ControllerState& state);

enum class Resume {
    Fresh,             // no state file and no trace of a run: a new start
    Resumed,           // a planned restart: the run goes on from `path`
    Corrupted,         // state files exist but none can be read
    Lost,              // no state file, but a run in progress left its traces
    Stale,             // the state places the run before its battery phase, which has saved readings
    Unreadable,        // the chosen file cannot be read now
    UnexpectedReboot,  // the machine restarted without the controller asking (the state is read)
    BadProject,        // the file names a project or result file outside the results
    NotSaved,          // the cleared resume flag cannot be saved
};

struct ResumeDecision {
    Resume outcome = Resume::Fresh;
    wxString path;     // the state file chosen
    wxString message;  // for every outcome but Fresh and Resumed
    wxString found;    // Corrupted, Lost and Stale: what was found of the run that cannot go on (unsavedend's words)
};

// Chooses the state file to resume from and reads it into `state` (checking
// its signature). A resume clears the file's resume flag at once, so that a
// further restart nobody asked for is recognised. A state file that cannot be
// read or verified, or that is older than the run's battery readings, is
// moved aside, never deleted. Without a state file, the traces of a run
// (RunTracesExist) tell a run whose state is lost from a new start.
ResumeDecision DecideResume(ControllerState& state);

// Whether a state file exists at all: then this start was made by the
// automatic restart, and nobody need be watching.
bool AnyStateFileExists();

// Whether a run in progress left traces beside its state files: a battery
// readings file, the restart entry or a result that no end has completed.
// Then this start was made by the run's automatic restart (or after it),
// also when its state files are gone.
bool RunTracesExist();

// How many logs set aside by SetAsideLeftoverLog are kept in bin/.
constexpr size_t kKeptSetAsideLogs = 5;

// Called at a start without a state file: only a run, or a start that ends
// with an error, writes bin/applog.txt, so a log found there belongs to a run
// that did not end in its project folder (killed before it could move it) or
// to such an error. It is moved aside (logged), so that a new run's log does
// not begin with it, and of the logs set aside the oldest go beyond the
// latest kKeptSetAsideLogs; true when none is left.
bool SetAsideLeftoverLog();

// Ends the run that cannot go on from its state files (all damaged, gone, or
// older than its battery readings; `found` says which): its result is the
// newest unfinished one below the results folder (not marked valid, no
// error), which records error 2007 with the cause and keeps the battery
// readings the run saved whose lines verify; its battery life stays unknown.
// A readings file the result does not hold whole (a line that does not
// verify, another than the run's) is named, with the readings it holds
// beyond the result's, where the clean-up after the end keeps it aside.
// A start before that could not save this ending (unsavedend) gives what it
// found, and the result says that it could not be saved then. `result` is
// that result's path; `report` says what became of the run.
// NoResult: no unfinished result is found (the clean-up keeps the readings
// aside; the report names them). NotSaved: the result cannot be saved: every
// file of the run stays for a later start, which the note of the unsaved end
// tells what this one found.
enum class Ending { Ended, NoResult, NotSaved };
Ending EndRunWithDamagedState(const wxString& found, const wxDateTime& now, wxString& result, wxString& report);

// Ends the run of a state file whose machine restarted without the
// controller asking: a state that names a project outside the results folder
// is refused, any other run's result records why it ended
// (`resultcompletion::RecordInterruptedRun`), and, when a start before could
// not save that, says so. A result that cannot be saved now leaves every file
// of the run for a later start (NotSaved), with the note of the unsaved end.
// `report` says what became of the run.
resultcompletion::Interrupted EndInterruptedRun(const ControllerState& state, Aggregation& aggregation, const wxDateTime& now,
                              wxString& report);

}  // namespace startup
