/*
 * Maps the controller's states to the phases of a run and each phase to its status line in the
 * user-interface language, and turns the harness's status reports into lines for the display. The
 * caller keeps the current phase and passes it back in, so a state that starts no phase leaves the
 * line's phase unchanged.
 */
#include "app/HudStatus.h"

#include "controller/ControllerIds.h"
#include "core/UiText.h"

namespace hudstatus {

Phase PhaseOf(int state, bool batteryRunStarted, Phase current)
{
    switch (state) {
    case StateId::VerifyConfig: return Phase::Checking;
    // Entering Running after the battery clock has started means the run is on battery again;
    // before that, it is still being prepared on AC power.
    case StateId::Running: return batteryRunStarted ? Phase::OnBattery : Phase::OnAcPower;
    case StateId::Battery: return batteryRunStarted ? Phase::OnBattery : Phase::Unplugging;
    case StateId::Error:
    case StateId::Cancel:
    case StateId::Done: return Phase::Ending;
    // Any other state, such as Reconnect or Ready, begins no phase, so the phase passed in is
    // returned unchanged.
    default: return current;
    }
}

wxString PhaseText(Phase phase)
{
    switch (phase) {
    case Phase::Starting: return TextInUiLanguage("Starting test...", "Test wird gestartet...", "正在启动测试...");
    case Phase::Checking:
        return TextInUiLanguage("Checking the configuration", "Konfiguration wird geprüft", "正在检查配置");
    case Phase::OnAcPower:
        return TextInUiLanguage("Preparing on AC power", "Vorbereitung am Netzteil", "正在使用交流电源准备");
    case Phase::Unplugging:
        return TextInUiLanguage("Waiting for the unplugging", "Warten auf Netztrennung", "正在等待拔出电源");
    case Phase::OnBattery: return TextInUiLanguage("Running on battery", "Akkubetrieb", "正在使用电池运行");
    case Phase::Ending: return TextInUiLanguage("Ending the run", "Test wird beendet", "正在结束测试");
    }
    return wxString();
}

wxString ReportedText(const wxString& reported, Phase phase)
{
    // The check actions' words, the misspelt one of the volume check included.
    if (reported == "Verification" || reported == "Verifcation")
        return PhaseText(Phase::Checking);
    if (reported == "Waiting for unplug.")
        return PhaseText(Phase::Unplugging);
    // The empty report that follows the unplugging names the phase it falls in; during OnBattery
    // the line becomes "Running on battery" in the user-interface language.
    if (reported.empty())
        return PhaseText(phase);
    return reported;
}

}  // namespace hudstatus
