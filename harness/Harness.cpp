#include "harness/Harness.h"

#include "core/ErrorCodeTexts.h"
#include "core/Xml2Schema.h"
#include "harness/ActionFactory.h"
#include "harness/BatteryInfo.h"
#include "harness/MessageFrame.h"
#include "harness/MessageType.h"
#include "harness/PowerActions.h"
#include "platform/MachineSettings.h"
#include "harness/SuspendPowerOff.h"
#include "platform/FreedMemory.h"
#include "platform/Platform.h"

#include <wx/log.h>
#include <wx/socket.h>
#include <wx/thread.h>

#include <chrono>
#include <future>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Error codes the Harness raises itself.
constexpr int kUnknownHarnessError = 1000;
constexpr int kBatteryStatusError = 1016;
constexpr int kAcDuringBatteryRun = 1017;
constexpr int kSleptDuringBatteryRun = 1018;

// The connection of the controller.
constexpr int kController = 0;

// How long a power off at a suspend announcement waits for the run to save
// what it has not saved yet.
constexpr std::chrono::seconds kBeforePowerOffBound{2};

}  // namespace

Harness::Harness()
    : actions_(&ActionTable::Standard())
{
    Bind(ActionDoneEventType, &Harness::OnActionDone, this, kActionEventId);
    Bind(wxEVT_SOCKET, &Harness::OnServerEvent, this, kTransportEventId);
    Bind(StatusEventType, &Harness::OnStatus, this);
}

// Events still queued for the Harness or its action are dropped with them.
Harness::~Harness()
{
    Xml2Schema::FreeSearchPath();
    Guard guard(lock_);
    if (busy_ && current_)
        current_->Halt();
    current_.reset();
    transport_.reset();
}

void Harness::SetMessage(std::unique_ptr<Message> transport)
{
    transport_ = std::move(transport);
}

void Harness::SetActions(const ActionTable& actions)
{
    actions_ = &actions;
}

bool Harness::IsBusy()
{
    Guard guard(lock_);
    return busy_;
}

bool Harness::Start(std::unique_ptr<Action> action)
{
    if (!action)
        return false;
    Action* started = nullptr;
    {
        Guard guard(lock_);
        if (busy_) {
            wxLogError("%s: Cannot run request while another is already in progress", "Harness::Start");
            return false;
        }
        current_ = std::move(action);
        busy_ = true;
        currentType_ = current_->GetType();
        started = current_.get();
    }
    // The action never answers from here: its completion arrives as an event.
    started->Start();
    return true;
}

void Harness::HaltCurrent()
{
    Guard guard(lock_);
    if (busy_ && current_)
        current_->Halt();
}

void Harness::Reboot()
{
    wxLogMessage("%s: now rebooting system...", "Harness::Reboot");
    ActionReboot reboot(nullptr, kActionEventId);
    reboot.PostWork();
}

void Harness::WatchSuspend()
{
    suspendWatch_ = platform::Power().WatchSuspend([this] { OnSuspendAnnounced(); });
    // A lid closed during the run must not suspend the notebook either.
    platform::RunHolds().HoldLidSwitch();
}

void Harness::FinishAction()
{
    Guard guard(lock_);
    if (!busy_)
        return;
    // A transition refused in the answer does not take the machine down: the
    // controller stays connected and ends the run with the reason.
    if (transport_ && current_ && current_->GoesDownAfterwards())
        transport_->Close(kController);
    if (current_) {
        current_->PostWork();
        const wxString failure = current_->PostWorkFailure();
        if (!failure.empty())
            powerFailure_ = failure;
    }
    ReconnectIfClosed();
    busy_ = false;
    currentType_ = 0;
    current_.reset();
}

void Harness::ReconnectIfClosed()
{
    if (transport_ && !transport_->IsConnected(kController))
        transport_->Connect();
}

void Harness::OnServerEvent(wxSocketEvent& event)
{
    switch (event.GetSocketEvent()) {
    case wxSOCKET_INPUT: {
        bool large = false;
        {
            MessageData message;
            if (transport_ && transport_->Receive(message, kController)) {
                large = message.TextLength() >= messageframe::kLargeTextBytes;
                ProcessMessage(message);
            }
        }
        if (large)
            platform::ReturnFreedMemory();
        break;
    }
    case wxSOCKET_CONNECTION:
        wxLogVerbose("%s: connection made from controler", "Harness::OnServerEvent");
        break;
    case wxSOCKET_LOST:
        wxLogVerbose("%s: connection from controller lost", "Harness::OnServerEvent");
        if (transport_) {
            transport_->Close(kController);
            // Wait for the controller again: without this an in-process end
            // closed by the controller would stay closed, and every answer to
            // the controller's next run would be lost.
            ReconnectIfClosed();
        }
        break;
    default:
        break;
    }
}

void Harness::ProcessMessage(const MessageData& message)
{
    if (message.IsRequest())
        ProcessRequestMessage(message);
    else if (message.IsInterrupt())
        ProcessInterruptMessage(message);
    else if (message.IsBattery())
        ProcessBatteryMessage(message);
    else
        wxLogError("%s: Called with invalid message type", "Harness::ProcessMessage");
}

void Harness::ProcessRequestMessage(const MessageData& message)
{
    if (!message.IsRequest()) {
        wxLogError("%s: Received a non-request message", "Harness::ProcessRequestMessage");
        return;
    }
    if (message.GetType() == MessageType::RequestSetOptions) {
        SetOptions(message);
        return;
    }
    std::unique_ptr<Action> action = ActionFactory(message, this, kActionEventId, debug_, *actions_);
    if (!action) {
        wxLogError("%s: ActionFactory failed to create action for id %d", "Harness::ProcessRequestMessage",
                   message.GetType());
        return;
    }
    if (!Start(std::move(action)))
        wxLogError("%s: could not start action", "Harness::ProcessRequestMessage");
}

void Harness::ProcessInterruptMessage(const MessageData& message)
{
    if (!message.IsInterrupt()) {
        wxLogError("%s: Received a non-interrupt message", "Harness::ProcessInterruptMessage");
        return;
    }
    switch (message.GetType()) {
    case MessageType::InterruptHalt:
        HaltCurrent();
        break;
    case MessageType::InterruptHaltAndReboot:
        HaltCurrent();
        Reboot();
        break;
    default:
        wxLogError("%s: Called with invalid interrupt message type", "Harness::ProcessInterruptMessage");
        break;
    }
}

void Harness::ProcessBatteryMessage(const MessageData& message)
{
    if (!message.IsBattery()) {
        wxLogError("%s: Received a non-battery message", "Harness::ProcessBatteryMessage");
        return;
    }
    if (message.GetType() != MessageType::BatteryStatus) {
        wxLogError("%s: Called with invalid battery message type %d", "Harness::ProcessBatteryMessage",
                   message.GetType());
        return;
    }
    wxLogVerbose("%s: Received battery status request", "Harness::ProcessBatteryMessage");
    ProcessBatteryStatus(message);
}

void Harness::ProcessBatteryStatus(const MessageData& request)
{
    bool batteryRun = false;
    if (!request.GetBool("batteryrun", batteryRun))
        batteryRun = false;

    MessageData answer(request.GetType());
    const platform::PowerReport report = platform::Power().Query();
    const bool plugged = report.acLineStatus == 1 || report.onAc;
    answer.SetBool("plugged", plugged);
    answer.SetBool("battery", report.HasBattery());
    answer.SetInt("status", 0);

    if (!report.deviceListObtained) {
        WriteCharge(answer, "percent", report.Level());
        answer.SetInt("status", kBatteryStatusError);
        FailCurrent(kBatteryStatusError);
    } else if (batteryRun) {
        const BatteryPhaseReading::Reading reading = batteryPhase_.Read(report);
        WriteCharge(answer, "percent", reading.level);
        if (reading.status != 0) {
            wxLogError("%s: %s", "Harness::ProcessBatteryStatus", reading.problem);
            const wxString text = ErrorCodeTexts().GetText(reading.status) + ": " + reading.problem;
            answer.SetInt("status", reading.status);
            answer.SetString("errormessage", text);
            FailCurrent(reading.status, reading.problem);
        } else if (!reading.problem.empty()) {
            wxLogWarning("%s: %s", "Harness::ProcessBatteryStatus", reading.problem);
        }
    } else {
        batteryPhase_.Reset();
        WriteCharge(answer, "percent", report.Level());
    }
    if (batteryRun && plugged) {
        answer.SetInt("status", kAcDuringBatteryRun);
        FailCurrent(kAcDuringBatteryRun);
    }
    if (batteryRun)
        platform::RunHolds().RequireSystemAndDisplay();
    SendToController(answer, true, "Harness::ProcessBatteryStatus");
}

void Harness::FailCurrent(int code, const wxString& reason)
{
    Guard guard(lock_);
    if (!current_)
        return;
    wxString text = ErrorCodeTexts().GetText(code);
    if (!reason.empty())
        text << ": " << reason;
    current_->SetStatus(code);
    current_->SetErrorMessage(text);
    HaltCurrent();
}

void Harness::SetOptions(const MessageData& request)
{
    // A controller's (re)start: a battery phase, if any, begins anew.
    batteryPhase_.Reset();
    bool anyOption = false;
    bool value = false;
    if (request.GetBool("debug", value)) {
        debug_ = value;
        anyOption = true;
    }
    if (request.GetBool("verbose", value)) {
        verbose_ = value;
        wxLog::SetVerbose(value);
        anyOption = true;
    }
    if (debug_)
        wxLogVerbose("%s: running in DEBUG mode", "Harness::SetOptions");
    if (verbose_)
        wxLogVerbose("%s: running in VERBOSE mode", "Harness::SetOptions");

    MessageData answer(MessageData::ResponseType(MessageType::RequestSetOptions));
    answer.SetInt("status", anyOption ? 0 : 1);
    // The controller connects again after a reboot it asked for: the boot
    // tells it whether the machine restarted, and when the request failed it
    // learns here why, once.
    const wxString boot = platform::Power().BootId();
    if (!boot.empty())
        answer.SetString("bootid", boot);
    if (!powerFailure_.empty()) {
        answer.SetString("powerfailure", powerFailure_);
        powerFailure_.clear();
    }
    SendToController(answer, true, "Harness::SetOptions");
}

void Harness::OnActionDone(wxThreadEvent& event)
{
    Guard guard(lock_);
    if (shuttingDown_ || !current_)
        return;
    if (event.GetExtraLong() != current_->GetIdentity()) {
        wxLogWarning("%s: ignoring the completion of an action that is no longer current",
                     "Harness::OnActionDone");
        return;
    }
    MessageData response(MessageData::ResponseType(current_->GetType()));
    ProcessResponseMsg(response);
    if (!messageframe::Fits(response)) {
        // The controller would refuse it and lose its connection with it.
        wxLogError("%s: the answer of type %d is longer than %u bytes; it is sent as a failure",
                   "Harness::OnActionDone", response.GetType(), messageframe::kMaxTextBytes);
        response = MessageData(response.GetType());
        response.SetInt("status", kUnknownHarnessError);
        response.SetString("errormessage", ErrorCodeTexts().GetText(kUnknownHarnessError));
    }
    SendToController(response, true, "Harness::OnActionDone");
    FinishAction();
}

void Harness::ProcessResponseMsg(MessageData& response)
{
    if (!response.IsResponse())
        wxLogError("%s: Received a non-response message", "Harness::ProcessResponseMsg");
    else if (!response.IsResponseTo(current_->GetType()))
        wxLogError("%s: Response ID and action ID do not match", "Harness::ProcessResponseMsg");
    else
        current_->WriteResponse(response);
}

void Harness::OnStatus(StatusEvent& event)
{
    MessageData status(MessageType::StatusUpdate);
    status.SetBool("statusmessageValid", event.IsStatusMessageValid());
    status.SetBool("progressValid", event.IsProgressValid());
    status.SetBool("scenarioValid", event.IsScenarioValid());
    status.SetBool("projectValid", event.IsProjectValid());
    status.SetBool("batterypercentValid", event.IsBatteryPercentValid());
    status.SetBool("ispluggedValid", event.IsPluggedValid());
    status.SetString("statusmessage", event.GetStatusMessage());
    status.SetInt("progress", event.GetProgress());
    status.SetString("scenario", event.GetScenario());
    status.SetString("project", event.GetProject());
    status.SetDouble("batterypercent", event.GetBatteryPercent());
    status.SetBool("isplugged", event.IsPlugged());
    SendToController(status, false, "Harness::OnStatus");
}

void Harness::OnSuspendAnnounced()
{
    // Decided and done here, on whichever thread hears the announcement: the
    // system waits only a few seconds for it.
    const bool poweringOff = PowerOffIfNearlyEmpty();
    // The action is the GUI thread's.
    auto act = [this, poweringOff] {
        if (!poweringOff) {
            FailCurrent(kSleptDuringBatteryRun);
            return;
        }
        HaltCurrent();
        shuttingDown_ = true;
    };
    if (wxThread::IsMain())
        act();
    else
        CallAfter(act);
}

bool Harness::PowerOffIfNearlyEmpty()
{
    const platform::PowerReport report = platform::Power().Query();
    const std::optional<double> level = report.Level();
    wxLogVerbose("%s: system is suspending operation", "Harness::OnSuspendAnnounced");
    // A charge that cannot be read is not taken for a spent battery.
    if (!level)
        return false;
    wxLogVerbose("%s: current battery level is %.2f", "Harness::OnSuspendAnnounced", *level);
    if (*level >= kShutdownLevel)
        return false;
    wxLogMessage("%s: shutting down the system", "Harness::OnSuspendAnnounced");
    // Written first: the power off may end this program at once.
    suspendpoweroff::Record(wxDateTime::Now(), *level);
    // A controller on a second machine learns why the link is about to go:
    // a battery message that is no reading.
    MessageData note(MessageType::BatteryStatus);
    note.SetBool("poweroff", true);
    note.SetDouble("percent", *level);
    note.SetBool("battery", true);
    note.SetBool("plugged", false);
    note.SetInt("status", 0);
    SendToController(note, true, "Harness::OnSuspendAnnounced");
    RunBeforePowerOff();
    wxString why;
    if (platform::Power().PowerOff(why))
        return true;
    suspendpoweroff::Remove();
    wxLogError("%s: unable to shutdown the system: %s", "Harness::OnSuspendAnnounced", why);
    return false;
}

void Harness::RunBeforePowerOff()
{
    if (!beforePowerOff_)
        return;
    // The lines logged on other threads (logind's watch, which heard this
    // announcement, among them) wait in wxLog's queue for the GUI thread's
    // next idle time, which comes only after the power off: they go to the
    // log target before the hook writes the log.
    auto save = [hook = beforePowerOff_] {
        wxLog::FlushActive();
        hook();
    };
    if (wxThread::IsMain()) {
        save();
        return;
    }
    // The system holds its suspend back only for a few seconds (logind's
    // InhibitDelayMaxSec, 5 s by default): a GUI thread busy for longer
    // must not turn the power off into a suspend.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> saved = done->get_future();
    CallAfter([save, done] {
        save();
        done->set_value();
    });
    if (saved.wait_for(kBeforePowerOffBound) != std::future_status::ready)
        wxLogWarning("%s: what the run has not saved yet is not saved within %lld s; the machine is powered off "
                     "all the same",
                     "Harness::OnSuspendAnnounced", static_cast<long long>(kBeforePowerOffBound.count()));
}

void Harness::SendToController(const MessageData& message, bool post, const char* caller)
{
    if (!transport_ || !transport_->Send(message, post, kController))
        wxLogError("%s: unable to send message %d to the controller", caller, message.GetType());
}
