#pragma once
// What the runner shows of a run beside its windows' own drawing: the tray
// icon's tooltip for each state of the controller, and the scenario line of
// the heads-up display, which tells while the run retries a failed attempt.

#include <wx/string.h>

// "Ready", "Connected", ... "Done" for the controller's state ids; empty
// for an id that names no state.
wxString TrayTextOfState(int stateId);
// The scenario's name, followed by " (1 retry)" or " (N retries)" while the
// run retries.
wxString ScenarioLine(const wxString& scenario, int retries);
