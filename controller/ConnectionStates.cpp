/*
 * Three states of the controller's state machine, each working through State() and Results().
 * Ready fills in the result file's header before anything is sent. Connected sends the harness
 * options; their answer is checked for a reported power failure and for a restart that did not
 * happen. The project folder is then created and the result file saved, and the run either goes on
 * to Running or first asks for the power state, whose answer leads to VerifyConfig. Reconnect
 * retries Controller().Reconnect() on its own timer until the connection is back or the attempts
 * run out.
 */
#include "controller/ConnectionStates.h"

#include "controller/ControllerState.h"
#include "controller/IController.h"
#include "controller/ResultsFile.h"
#include "core/StatusEvent.h"
#include "harness/MessageData.h"

#include <wx/log.h>

namespace {

// A reboot or power off that the machine under test did not carry out: a
// failure of the harness's own.
constexpr int kPowerFailure = 1000;

}  // namespace

int ReadyState::Enter()
{
    ResultsFile& results = Results();
    const ControllerState& state = State();
    results.SetProjectName(state.GetProjectName());
    results.SetDebug(state.GetDebug());
    // Any result saved from here on starts invalid and carries no error code or message until
    // later states set them.
    results.SetValid(false);
    results.SetIterationCount(state.GetIteration());
    results.SetSystemConditioning(state.GetConditioningRun());
    results.SetProcessIdleTask(state.GetProcessIdleTask());
    results.SetErrorCode(0);
    results.SetErrorMessage(wxString());
    // Only a remote run records where its harness is; a local run leaves the location as it was.
    if (!state.GetLocal())
        results.SetLocation(state.GetIpAddress());
    return StateKey::Stay;
}

int ConnectedState::Enter()
{
    MessageData options(MessageType::RequestSetOptions);
    options.SetBool("debug", State().GetDebug());
    options.SetBool("instrument", State().GetInstrument());
    options.SetBool("verbose", State().GetVerbose());
    if (Controller().SendToHarness(options))
        return StateKey::Stay;
    wxLogError("%s: failed to send a settings to the harness", "ConnectedState::Enter");
    Fail(2006);
    return StateKey::Error;
}

int ConnectedState::ProcessMessage()
{
    const char* where = "ConnectedState::ProcessMessage";
    const auto response = State().GetResponse();
    int status = 0;
    // Any failure here is handled by ReadStatus, and this state only passes on the Error key.
    if (!ReadStatus(*response, status, where))
        return StateKey::Error;
    if (status != 0) {
        wxString text;
        response->GetString("errormessage", text);
        wxLogError("%s: %s", where, text);
        wxLogError("%s: run failed with status %d", where, status);
        Fail(2004);
        return StateKey::Error;
    }
    // The options answer comes first; a power-state answer arrives only when OptionsDone sent the
    // request, that is with NoAutoConfig 1 or 2.
    if (response->IsResponseTo(MessageType::RequestSetOptions))
        return OptionsDone();
    if (response->IsResponseTo(MessageType::RequestGetPowerState)) {
        double percent = 0.0;
        bool plugged = false;
        bool battery = false;
        const bool known = response->GetDouble("percent", percent);
        response->GetBool("plugged", plugged);
        response->GetBool("battery", battery);
        // A machine without a battery is shown as plugged in at 0%, whatever the answer's other
        // fields hold.
        if (!battery) {
            percent = 0.0;
            plugged = true;
        }
        // A battery whose charge cannot be read shows nothing rather than 0.
        if (known || !battery) {
            StatusEvent event;
            event.SetBattery(percent, plugged);
            if (wxEvtHandler* owner = Controller().GetOwner())
                owner->ProcessEvent(event);
        }
        // Every power-state answer leads to verifying the configuration, with or without a
        // battery.
        return StateKey::VerifyConfig;
    }
    wxLogVerbose("%s: unexpected response message data", where);
    Fail(2004);
    return StateKey::Error;
}

int ConnectedState::OptionsDone()
{
    const char* where = "ConnectedState::ProcessMessage";
    ControllerState& state = State();
    wxLogVerbose("%s: done setting harness options.", where);
    // The harness tells why a reboot it promised did not happen: the run
    // must not go on as if the machine had restarted.
    wxString powerFailure;
    // Only a non-empty text counts: a present but empty field lets the run go on.
    if (state.GetResponse()->GetString("powerfailure", powerFailure) && !powerFailure.empty()) {
        wxLogError("%s: %s", where, powerFailure);
        Fail(kPowerFailure);
        state.SetErrorMessage(powerFailure);
        return StateKey::Error;
    }
    if (!CheckRestarted())
        return StateKey::Error;
    // A controller on a second machine that is back in touch after its
    // notebook's restart has resumed the run, as a local runner's start
    // after the restart has: a start of its own from now on is no resume
    // but a run cut short.
    if (!state.GetLocal())
        state.SetResume(false);
    if (!state.CreateProjectDir()) {
        wxLogVerbose("%s: unable to create project folder", where);
        Fail(2009);
        return StateKey::Error;
    }
    if (!Results().Save(state.GetResultsFileName())) {
        wxLogVerbose("%s: unable to save the results file", where);
        Fail(2008);
        return StateKey::Error;
    }
    // Only 1 and 2 verify the configuration; 0 or any other value goes straight to Running.
    if (state.GetNoAutoConfig() != 1 && state.GetNoAutoConfig() != 2)
        return StateKey::Running;
    if (state.GetNoAutoConfig() == 2) {
        // Cleared and saved before the request goes out, so the next connection made with the
        // saved state goes straight to Running instead of verifying again.
        state.SetNoAutoConfig(0);
        if (!state.Save(ControllerState::GetStateFileName())) {
            wxLogError("%s: failed to save controller state", where);
            Fail(2007);
            return StateKey::Error;
        }
    }
    MessageData request(MessageType::RequestGetPowerState);
    request.SetBool("waitforunplug", false);
    if (Controller().SendToHarness(request))
        return StateKey::Stay;
    wxLogError("%s: failed to send a get power state to harness", where);
    Fail(2006);
    return StateKey::Error;
}

bool ConnectedState::CheckRestarted()
{
    const char* where = "ConnectedState::ProcessMessage";
    ControllerState& state = State();
    wxString boot;
    state.GetResponse()->GetString("bootid", boot);
    const wxString from = state.GetRestartFrom();
    state.SetBootId(boot);
    // No restart was asked for: the boot is recorded and nothing is compared.
    if (from.empty())
        return true;
    // Cleared before the comparison, so each restart request is checked once, whatever its
    // outcome.
    state.SetRestartFrom(wxString());
    if (boot.empty()) {
        wxLogWarning("%s: the harness does not name its boot; whether the machine restarted is not known", where);
        return true;
    }
    // For example, a run that restarted from boot A and now hears of boot B has restarted; hearing
    // of boot A again leads to error 1000.
    if (boot != from) {
        wxLogVerbose("%s: the machine under test restarted (boot %s after %s)", where, boot, from);
        return true;
    }
    // The system accepted the restart but never carried it out: what runs
    // next would not start from the fresh boot the run needs.
    const wxString text = wxString::Format(
        "The machine did not restart when the run asked it to: it is still in the same boot (%s)", boot);
    wxLogError("%s: %s", where, text);
    Fail(kPowerFailure);
    state.SetErrorMessage(text);
    return false;
}

int ReconnectState::Enter()
{
    const char* where = "ReconnectState::Enter";
    wxLogVerbose("%s: entering reconnect state", where);
    wxLogVerbose("%s: reconnect attempts will start after 60 seconds", where);
    tries_ = 0;
    // tries_ starts again at zero on each entry. With kMaxAttempts 200 and 1 s between failures,
    // attempts run from 60 s to about 259 s after entry, and the tick after that, about 260 s in,
    // fails the run (error 2010), not counting the time each connect takes.
    StartTimer(State().GetNoReboot() ? 5000 : 60000);
    return StateKey::Stay;
}

int ReconnectState::ProcessTimer()
{
    const char* where = "ReconnectState::ProcessTimer";
    wxLogVerbose("%s: attempt to reconnect to the harness", where);
    if (tries_ >= kMaxAttempts) {
        wxLogError("%s: could not reconnect to harness after %d tries", where, kMaxAttempts);
        Fail(2010);
        return StateKey::Error;
    }
    ++tries_;
    if (Controller().Reconnect()) {
        wxLogVerbose("%s: re-established connection to the harness", where);
        return StateKey::Connected;
    }
    wxLogVerbose("%s: unable to reconnect, try again", where);
    StartTimer(1000);
    return StateKey::Stay;
}

void ReconnectState::Leave()
{
    // Stopped so that a tick left over does not reach a later state; OnStateTimer also ignores
    // ticks from a state that is not current.
    if (timer_)
        timer_->Stop();
}

void ReconnectState::StartTimer(int ms)
{
    if (!timer_) {
        // Created once and reused on every later entry; the callback goes through the controller,
        // so it acts only while this state is current.
        timer_ = Controller().GetTimerSource().CreateTimer(ControllerEventId::StateTimer,
                                                          [this] { Controller().OnStateTimer(*this); });
    }
    timer_->Start(ms);
}
