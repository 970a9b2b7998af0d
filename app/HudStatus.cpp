#include "app/HudStatus.h"

#include "controller/ControllerIds.h"

namespace hudstatus {

Phase PhaseOf(int state, bool batteryRunStarted, Phase current)
{
    switch (state) {
    case StateId::VerifyConfig: return Phase::Checking;
    case StateId::Running: return batteryRunStarted ? Phase::OnBattery : Phase::OnAcPower;
    case StateId::Battery: return batteryRunStarted ? Phase::OnBattery : Phase::Unplugging;
    case StateId::Error:
    case StateId::Cancel:
    case StateId::Done: return Phase::Ending;
    default: return current;
    }
}

wxString PhaseText(Phase phase)
{
    switch (phase) {
    case Phase::Starting: return "Starting test...";
    case Phase::Checking: return "Checking the configuration";
    case Phase::OnAcPower: return "Preparing on AC power";
    case Phase::Unplugging: return "Waiting for the unplugging";
    case Phase::OnBattery: return "Running on battery";
    case Phase::Ending: return "Ending the run";
    }
    return wxString();
}

}  // namespace hudstatus
