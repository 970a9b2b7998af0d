#pragma once
// What the status line of the heads-up display says when a phase of the run
// begins (checking the machine, preparing on AC power, waiting for the
// unplugging, on battery, ending); within a phase the harness's reports
// (the script that runs, idling, restarting) take the line. The battery
// gauge's plug tells the two phases in which a scenario runs apart. The
// texts are in the user-interface language.

#include <wx/string.h>

namespace hudstatus {

enum class Phase { Starting, Checking, OnAcPower, Unplugging, OnBattery, Ending };

// The phase that the controller's entering `state` (StateId) begins;
// `batteryRunStarted` says whether the battery phase has begun (its clock
// runs). States that begin no phase keep `current`.
Phase PhaseOf(int state, bool batteryRunStarted, Phase current);

// The line shown when the phase begins.
wxString PhaseText(Phase phase);

// The line for a status text that the harness reported during `phase`. The
// harness names the check and the wait for the unplugging in words of its
// own, and reports an empty text once the unplugging is over: the line then
// names the phase as the phase texts do. Every other report stands as it is.
wxString ReportedText(const wxString& reported, Phase phase);

}  // namespace hudstatus
