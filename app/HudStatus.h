#pragma once
// What the status line of the heads-up display says: the phase of the run
// when it begins (checking the machine, preparing on AC power, waiting for
// the unplugging, on battery, ending), and within a phase what the harness
// reports, marked with the phase where the harness's own words would be the
// same in two phases (a scenario runs both on AC power and on battery).

#include <wx/string.h>

namespace hudstatus {

enum class Phase { Starting, Checking, OnAcPower, Unplugging, OnBattery, Ending };

// The phase that the controller's entering `state` (StateId) begins;
// `batteryRunStarted` says whether the battery phase has begun (its clock
// runs). States that begin no phase keep `current`.
Phase PhaseOf(int state, bool batteryRunStarted, Phase current);

// The line shown when the phase begins.
wxString PhaseText(Phase phase);

// A status message of the harness as the line shows it in the phase.
wxString Line(Phase phase, const wxString& message);

}  // namespace hudstatus
