/*
 * Turns a controller state id into the tray icon's tooltip, and a scenario and its retry count
 * into the display's scenario line.
 */
#include "app/RunDisplay.h"

#include "controller/ControllerIds.h"

wxString TrayTextOfState(int stateId)
{
    switch (stateId) {
    case StateId::Ready: return "Ready";
    case StateId::Connected: return "Connected";
    case StateId::VerifyConfig: return "Verify Configuration";
    case StateId::Reconnect: return "Reconnecting";
    case StateId::Running: return "Running";
    case StateId::Battery: return "Battery";
    case StateId::Error: return "Error";
    case StateId::Cancel: return "Cancel";
    case StateId::Done: return "Done";
    default: return wxString();
    }
}

wxString ScenarioLine(const wxString& scenario, int retries)
{
    if (retries <= 0)
        return scenario;
    // ("Idle", 2) gives "Idle (2 retries)"; a count of zero or less gives the name alone.
    return scenario + wxString::Format(" (%d %s)", retries, retries == 1 ? "retry" : "retries");
}
