#include "controller/VerifyConfigState.h"

#include "controller/Aggregation.h"
#include "controller/AggregationItems.h"
#include "controller/ControllerState.h"
#include "controller/IController.h"
#include "controller/Prompts.h"
#include "controller/VerifyChecklist.h"
#include "core/ErrorCodeTexts.h"
#include "core/StatusEvent.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "harness/MessageData.h"

#include <wx/log.h>

namespace {

constexpr int kRefreshMs = 10000;
// The code of a run that ends on a failed configuration check: the error
// table has no code of its own for it, the message names the failed rows.
constexpr int kCheckFailed = 2000;
// The wireless check's code whose text takes the gateway.
constexpr int kGatewayNotPinged = 1026;

wxString ChargeRow()
{
    return TextInUiLanguage("Battery Charge", "Batterieaufladung", "电池电量");
}

wxString HealthRow()
{
    return TextInUiLanguage("Battery Health", "Akkustatus", "电池运行状况");
}

}  // namespace

VerifyConfigState::VerifyConfigState(IController* controller, const wxString& name)
    : IState(controller, name, StateId::VerifyConfig),
      // The battery check decides for itself whether the run has a battery
      // phase, so the list holds it in every run.
      steps_{{"Wireless Adapter", &VerifyConfigState::DoWireless},
             {VerifyChecklist::kInternetRow, &VerifyConfigState::DoInternetConectionCheck},
             {"Battery 1 Charge", &VerifyConfigState::DoBattery}},
      current_(steps_.size())
{
}

VerifyConfigState::~VerifyConfigState() = default;

int VerifyConfigState::Enter()
{
    ClosePrompt();
    StopRefresh();
    checkAwaited_ = false;
    continueAfterCheck_ = false;
    return StartVerification();
}

int VerifyConfigState::StartVerification()
{
    // Every group is checked the same way: what is verified is the machine,
    // not the workloads. Without a selected group there is no run to check.
    currentGroup_.clear();
    for (const auto& group : Steps().GetGroups()) {
        if (group && group->IsSelected()) {
            currentGroup_ = group->GetId();
            break;
        }
    }
    const wxString title = wxString::Format("%s %s %s", "Vantreo", GetProductName(), GetVersionString());
    Controller().GetVerifyPrompt().Open(&Controller(), title, State().GetDebug());
    prompting_ = true;
    if (currentGroup_.empty()) {
        wxLogVerbose("%s: no group is selected, there is nothing to verify", "VerifyConfigState::StartVerification");
        Controller().GetVerifyPrompt().NothingToVerify();
        return StateKey::Stay;
    }
    current_ = 0;
    return RunStep();
}

int VerifyConfigState::NextStep()
{
    // The prompt was closed for a stop: nothing is shown any more.
    if (!prompting_)
        return StateKey::Stay;
    if (current_ < steps_.size())
        ++current_;
    if (current_ < steps_.size())
        return RunStep();
    StopRefresh();
    refreshTimer_ = Controller().GetTimerSource().CreateTimer(ControllerEventId::StateTimer,
                                                               [this] { Controller().OnStateTimer(*this); });
    refreshTimer_->Start(kRefreshMs);
    Controller().GetVerifyPrompt().Summarise(State().GetBattery());
    return StateKey::Stay;
}

int VerifyConfigState::RunStep()
{
    return (this->*steps_[current_].check)();
}

int VerifyConfigState::DoWireless()
{
    return SendCheck(MessageType::RequestWirelessAdapterStatus);
}

int VerifyConfigState::DoInternetConectionCheck()
{
    return SendCheck(MessageType::RequestCheckInternetConnection);
}

int VerifyConfigState::DoBattery()
{
    if (!State().GetBattery())
        return NextStep();
    return SendCheck(MessageType::RequestGetBatteryCondition);
}

int VerifyConfigState::SendCheck(int requestType)
{
    if (Controller().SendToHarness(MessageData(requestType))) {
        checkAwaited_ = true;
        return StateKey::Stay;
    }
    wxLogError("%s: failed to send message to harness", "VerifyConfigState::SendCheck");
    Fail(2006);
    return StateKey::Error;
}

int VerifyConfigState::ProcessMessage()
{
    const char* where = "VerifyConfigState::ProcessMessage";
    if (State().GetStopBenchmark()) {
        wxLogVerbose("%s: the user has cancelled the run", where);
        Fail(2012);
        return StateKey::Error;
    }
    const auto response = State().GetResponse();
    const bool awaited = checkAwaited_ && current_ < steps_.size();
    checkAwaited_ = false;
    if (continueAfterCheck_) {
        // The user chose to go on while this answer was on its way; the
        // Running state may send its first step only now.
        continueAfterCheck_ = false;
        return StateKey::Running;
    }
    if (!response || !awaited) {
        wxLogVerbose("%s: unexpected response message data", where);
        Fail(2004);
        return StateKey::Error;
    }
    const wxString row = steps_[current_].name;
    if (response->IsResponseTo(MessageType::RequestGetBatteryCondition)) {
        return ProcessBatteryCondition(*response);
    } else if (response->IsResponseTo(MessageType::RequestWirelessAdapterStatus)) {
        wxLogVerbose("%s: received wireless adapter info", where);
        ProcessWireless(*response, row);
    } else if (response->IsResponseTo(MessageType::RequestCheckInternetConnection)) {
        wxLogVerbose("%s: received internet connection info", where);
        ProcessOutcome(*response, "internetconnection", row, "Internet not connected",
                       "Internet connection has been detected, please disconnect to proceed.");
    } else if (response->IsResponseTo(MessageType::RequestVolumeCheck)) {
        wxLogVerbose("%s: received volume info", where);
        ProcessOutcome(*response, "volumestatus", row, "Blu-ray workload disc found",
                       "Blu-ray workload disc not found");
    } else {
        wxLogVerbose("%s: unexpected response message data", where);
        Fail(2004);
        return StateKey::Error;
    }
    return NextStep();
}

int VerifyConfigState::ProcessBatteryCondition(const MessageData& response)
{
    wxLogVerbose("%s: received battery info", "VerifyConfigState::ProcessMessage");
    int count = 0;
    bool plugged = false;
    bool battery = false;
    double overall = 0.0;
    response.GetInt("batterycount", count);
    response.GetBool("plugged", plugged);
    response.GetBool("battery", battery);
    const bool overallKnown = response.GetDouble("overallpercent", overall);
    const bool batteryRun = State().GetBattery();
    if (batteryRun && !battery) {
        const wxString text = "No battery in the system";
        SetRow(ChargeRow(), VerifyStatus::Fail, text);
        SetRow(HealthRow(), VerifyStatus::Fail, text);
        return NextStep();
    }
    if (batteryRun && !plugged)
        SetRow("AC Power", VerifyStatus::Warning, "AC power is unplugged");
    else if (prompting_)
        Controller().GetVerifyPrompt().RemoveItem("AC Power");
    if (overallKnown) {
        StatusEvent event;
        event.SetBattery(overall, plugged);
        if (wxEvtHandler* owner = Controller().GetOwner())
            owner->ProcessEvent(event);
    }

    for (int i = 1; i <= count; ++i) {
        double fraction = 0.0;
        double wear = 0.0;
        const bool chargeKnown = response.GetDouble(wxString::Format("%s%d", "percent", i), fraction);
        response.GetDouble(wxString::Format("%s%d", "wear", i), wear);
        const int charge = static_cast<int>(fraction * 100.0 + 0.5);
        const int health = static_cast<int>((1.0 - wear) * 100.0 + 0.5);
        const wxString chargeRow =
            count == 1 ? ChargeRow()
                       : wxString::Format(TextInUiLanguage("Battery %d Charge", "Batterie %d aufladen", "电池 %d 电量"), i);
        const wxString healthRow =
            count == 1
                ? HealthRow()
                : wxString::Format(TextInUiLanguage("Battery %d Health", "Batterie %d Gesundheit", "电池 %d 运行状况"), i);
        if (!chargeKnown) {
            SetRow(chargeRow, VerifyStatus::Warning,
                   TextInUiLanguage("Battery charge unknown", "Batterieaufladung unbekannt", "电池电量未知"));
        } else if (charge >= 100) {
            SetRow(chargeRow, VerifyStatus::Pass, "Battery charge 100%");
        } else {
            SetRow(chargeRow, VerifyStatus::Warning,
                   wxString::Format(TextInUiLanguage("Battery charge %d%%", "Batterieaufladung %d%%", "电池电量 %d%%"),
                                    charge));
        }
        SetRow(healthRow, 1.0 - wear < 0.8 ? VerifyStatus::Warning : VerifyStatus::Pass,
               wxString::Format(TextInUiLanguage("Battery health %d%%", "Akkustatus %d%%", "电池运行状况 %d%%"),
                                health));
    }
    return NextStep();
}

void VerifyConfigState::ProcessWireless(const MessageData& response, const wxString& row)
{
    int code = 0;
    wxString address;
    wxString gateway;
    response.GetInt("wirelssadaptertatus", code);
    response.GetString("ipaddress", address);
    response.GetString("gateway", gateway);
    // Scenario requests tell the workloads where the wireless network is.
    State().SetWirelessIpAddress(gateway);
    if (code == 0) {
        SetRow(row, VerifyStatus::Pass,
               wxString::Format(TextInUiLanguage("Wireless connection OK (%s)", "Drahtlose Verbindung OK (%s)",
                                                 "无线连接 OK (%s)"),
                                gateway));
        return;
    }
    // The gateway comes from outside: it is put in place, never formatted.
    wxString text = ErrorCodeTexts().GetText(code);
    if (code == kGatewayNotPinged)
        text.Replace("%s", gateway, false);
    SetRow(row, VerifyStatus::Fail, text);
}

void VerifyConfigState::ProcessOutcome(const MessageData& response, const wxString& key, const wxString& row,
                                       const wxString& passText, const wxString& failText)
{
    int outcome = 0;
    response.GetInt(key, outcome);
    if (outcome == 0)
        SetRow(row, VerifyStatus::Pass, passText);
    else
        SetRow(row, VerifyStatus::Fail, failText);
}

void VerifyConfigState::SetRow(const wxString& row, int status, const wxString& text)
{
    if (prompting_)
        Controller().GetVerifyPrompt().SetItem(row, status, text);
}

int VerifyConfigState::ProcessTimer()
{
    wxLogVerbose("%s: refresh configuration verification info", "VerifyConfigState::ProcessTimer");
    StopRefresh();
    return StartVerification();
}

int VerifyConfigState::DialogExit()
{
    // An end that arrives after the prompt was closed for a stop is not the
    // user's answer.
    if (!prompting_)
        return StateKey::Stay;
    StopRefresh();
    const int result = Controller().GetVerifyPrompt().GetResult();
    ClosePrompt();
    if (result != DialogResult::Continue) {
        RecordFailedCheck();
        return StateKey::Cancel;
    }
    if (checkAwaited_) {
        // The answer of the check still on its way must not reach the
        // Running state as the answer of its first step.
        wxLogVerbose("%s: waiting for the answer of the last check", "VerifyConfigState::DialogExit");
        continueAfterCheck_ = true;
        return StateKey::Stay;
    }
    return StateKey::Running;
}

void VerifyConfigState::RecordFailedCheck()
{
    // With a failed row Cancel was the only way on: the run ends because the
    // check failed, and its result and log name the rows. Otherwise the user
    // chose to end the run, which the Cancel state records. (A Stop never
    // comes here: it closed the prompt, whose end is then ignored.)
    const IVerifyPrompt& prompt = Controller().GetVerifyPrompt();
    if (!prompt.Blocked())
        return;
    wxString rows = prompt.Problems();
    rows.Replace("\n", "; ");
    if (rows.empty())
        rows = "no group of the run is selected";
    State().SetErrorCode(kCheckFailed);
    State().SetErrorMessage("The configuration check failed: " + rows);
    wxLogError("%s: %s", "VerifyConfigState::DialogExit", State().GetErrorMessage());
}

void VerifyConfigState::Leave()
{
    StopRefresh();
    ClosePrompt();
}

void VerifyConfigState::StopRefresh()
{
    refreshTimer_.reset();
}

void VerifyConfigState::ClosePrompt()
{
    if (!prompting_)
        return;
    prompting_ = false;
    Controller().GetVerifyPrompt().Close();
}
