#pragma once
// The receiving end of the benchmark's protocol on the machine under test. It
// owns one transport and acts on every message that arrives on it: a request
// becomes an action that it starts and whose completion it answers; an
// interrupt halts the running action; a battery status request is answered at
// once; status events of the running action are forwarded as status messages.
// It runs one action at a time and watches for the system's suspend, so that a
// nearly empty notebook is powered off and any other suspend fails the run.

#include "core/StatusEvent.h"
#include "harness/Action.h"
#include "harness/BatteryPhaseReading.h"
#include "harness/Message.h"
#include "platform/Platform.h"

#include <wx/event.h>

#include <functional>
#include <memory>
#include <mutex>

class ActionTable;
class wxSocketEvent;

class Harness : public wxEvtHandler {
public:
    // The event id of the socket events of the Harness's transport.
    static constexpr int kTransportEventId = 1002;
    // The event id of the completion events of its actions.
    static constexpr int kActionEventId = 0;
    // Below this charge a suspend during a run powers the machine off.
    static constexpr double kShutdownLevel = 0.07;

    Harness();
    // Halts a running action before it is deleted.
    ~Harness() override;

    // Installs the transport (owned from now on), replacing the previous one.
    void SetMessage(std::unique_ptr<Message> transport);
    // The actions it creates for requests; the table must outlive the Harness.
    void SetActions(const ActionTable& actions);

    // Makes the action current and starts it; false (the action is dropped)
    // while another one runs.
    bool Start(std::unique_ptr<Action> action);
    void HaltCurrent();
    void Reboot();
    // After the response was sent: closes the channel after a power action,
    // runs the after-work, reconnects and returns to idle.
    void FinishAction();
    // The system announces that it is about to suspend; on any thread.
    void OnSuspendAnnounced();
    // From now on hears the system's suspend announcements, for as long as
    // it lives (the programs that serve a controller call it once).
    void WatchSuspend();
    // What runs, on the GUI thread, just before the harness powers the
    // machine off at a suspend announcement: the runner of a local run saves
    // what its run has not saved yet and writes the log, which by then holds
    // the lines logged on every thread. Set it before WatchSuspend.
    void SetBeforePowerOff(std::function<void()> hook) { beforePowerOff_ = std::move(hook); }

    bool IsBusy();

private:
    void OnServerEvent(wxSocketEvent& event);
    void OnActionDone(wxThreadEvent& event);
    void OnStatus(StatusEvent& event);

    void ProcessMessage(const MessageData& message);
    void ProcessRequestMessage(const MessageData& message);
    void ProcessInterruptMessage(const MessageData& message);
    void ProcessBatteryMessage(const MessageData& message);
    void ProcessBatteryStatus(const MessageData& request);
    void ProcessResponseMsg(MessageData& response);
    void SetOptions(const MessageData& request);
    // Below the shutdown level: asks for a power off; true when accepted.
    // Safe on any thread.
    bool PowerOffIfNearlyEmpty();
    // Runs the before-power-off hook on the GUI thread; from another thread
    // it waits for it, but never long enough to hold up the power off.
    void RunBeforePowerOff();
    // Fails the current action, if any, with the error code (its text,
    // followed by `reason` when given) and halts it.
    void FailCurrent(int code, const wxString& reason = wxString());
    // Connects or listens again when connection 0 is gone.
    void ReconnectIfClosed();
    // Sends on connection 0; a failure is logged on behalf of the caller.
    void SendToController(const MessageData& message, bool post, const char* caller);

    std::recursive_mutex lock_;
    std::unique_ptr<Action> current_;
    int currentType_ = 0;
    bool busy_ = false;
    std::unique_ptr<Message> transport_;
    BatteryPhaseReading batteryPhase_;  // the level the battery phase measures
    const ActionTable* actions_;
    bool debug_ = false;
    bool verbose_ = false;
    bool shuttingDown_ = false;
    // Why the last reboot or power off asked for did not happen; told to the
    // controller in the next options answer.
    wxString powerFailure_;
    std::unique_ptr<platform::SuspendWatch> suspendWatch_;
    std::function<void()> beforePowerOff_;
};
