/*
 * Carries out the configuration checks the controller requests. Each action's DoWork finds a
 * result and keeps it in a member, and its WriteResponse adds that member after the base class's
 * fields. The adapter and volume checks ask WMI and read properties of the row the last query
 * returned. The settings check compares the screen size with the requested one, either at once or
 * after timer-driven waits, and every path of it ends with Done.
 */
#include "harness/ConfigCheckActions.h"

#include "core/ErrorCodeTexts.h"
#include "harness/AppliedSettings.h"
#include "harness/TimeScale.h"
#include "platform/MachineSettings.h"
#include "platform/Platform.h"
#include "platform/WqlQuery.h"
#include "sysdesc/WmiAccess.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace {

// Check codes that the wireless and volume checks answer in keys of their own; the status of those
// actions stays 0.
constexpr int kNoAdapter = 1021;
constexpr int kNotConnected = 1022;
constexpr int kBadGateway = 1023;
constexpr int kBadGatewayChinese = 1024;
constexpr int kBadGatewayGerman = 1025;
constexpr int kGatewaySilent = 1026;
constexpr int kNoVolume = 1027;

// NetConnectionStatus of an adapter without a link
const char* const kMediaDisconnected = "7";

// With tries_ starting at 1, the timer runs nine times, about 18 s before scaling.
constexpr int kResolutionTries = 10;
constexpr double kResolutionWaitMs = 2000.0;

// Only a Chinese or German user interface gets its own code; every other language answers 1023.
int BadGatewayCode()
{
    switch (platform::System().GetUiLanguage()) {
    case platform::kLanguageChinese:
        return kBadGatewayChinese;
    case platform::kLanguageGerman:
        return kBadGatewayGerman;
    default:
        return kBadGateway;
    }
}

}  // namespace

ActionWirelessAdapterStatus::ActionWirelessAdapterStatus(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageType::RequestWirelessAdapterStatus)
{
}

// The finding goes into checkCode_, never into the status, which is 0 however the check ended.
void ActionWirelessAdapterStatus::DoWork()
{
    CheckAdapter();
    SetStatus(0);
}

void ActionWirelessAdapterStatus::CheckAdapter()
{
    PostStatusMessage("Verification");
    checkCode_ = 0;
    WMI wmi;
    // Of several wireless adapters the connected one counts, else the first.
    wxString index;
    // When neither query yields an InterfaceIndex, index stays empty, ToLong fails below and the
    // answer is 1021. After a break, wmi still holds the row the index came from, so the status
    // checks read that same adapter.
    for (const char* query : {"SELECT * FROM Win32_NetworkAdapter WHERE AdapterTypeID=9 AND NetConnectionStatus=2",
                              "SELECT * FROM Win32_NetworkAdapter WHERE AdapterTypeID=9"}) {
        wmi.ExecQuery(query);
        index = wmi.GetProperty("InterfaceIndex");
        if (!index.empty())
            break;
    }
    long number = 0;
    if (!index.ToLong(&number)) {
        checkCode_ = kNoAdapter;
        return;
    }
    // A link status of 7 or a disabled adapter answers 1022 before any address is read.
    if (wmi.GetProperty("NetConnectionStatus") == kMediaDisconnected || wmi.GetProperty("NetEnabled") == "false") {
        checkCode_ = kNotConnected;
        return;
    }
    // The index went through ToLong and is written with %ld, so only a number reaches this query.
    wmi.ExecQuery(wxString::Format("SELECT * FROM Win32_NetworkAdapterConfiguration WHERE InterfaceIndex=%ld", number));
    const wxString gateway = wmi.GetProperty("DefaultIPGateway");
    const wxString address = wmi.GetProperty("IPAddress");
    // A gateway equal to the adapter's own address counts as no gateway, the same as an empty one.
    if (gateway.empty() || gateway == address) {
        checkCode_ = BadGatewayCode();
        return;
    }
    if (!platform::Network().Ping(gateway)) {
        checkCode_ = kGatewaySilent;
        return;
    }
    // Stored only after every step passed, so both stay empty with any nonzero code.
    address_ = address;
    gateway_ = gateway;
}

void ActionWirelessAdapterStatus::WriteResponse(MessageData& response)
{
    Action::WriteResponse(response);
    response.SetInt("wirelssadaptertatus", checkCode_);
    response.SetString("ipaddress", address_);
    response.SetString("gateway", gateway_);
}

ActionCheckInternetConnection::ActionCheckInternetConnection(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageType::RequestCheckInternetConnection)
{
}

void ActionCheckInternetConnection::DoWork()
{
    PostStatusMessage("Verification");
    // 1 when the platform reports the internet reachable, else 0; the status is 0 either way.
    connected_ = platform::Network().ReachesInternet() ? 1 : 0;
    SetStatus(0);
}

void ActionCheckInternetConnection::WriteResponse(MessageData& response)
{
    Action::WriteResponse(response);
    response.SetInt("internetconnection", connected_);
}

ActionVolumeCheck::ActionVolumeCheck(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageType::RequestVolumeCheck)
{
}

void ActionVolumeCheck::ReadOptions(const MessageData& request)
{
    request.GetString("label", label_);
}

void ActionVolumeCheck::DoWork()
{
    PostStatusMessage("Verifcation");
    WMI wmi;
    // Quote turns the label into a literal, so it can only be compared with Label.
    wmi.ExecQuery("SELECT * FROM Win32_Volume WHERE Label=" + platform::WqlQuery::Quote(label_));
    // No matching row leaves the Label property empty, which answers 1027.
    volumeStatus_ = wmi.GetProperty("Label").empty() ? kNoVolume : 0;
    SetStatus(0);
}

void ActionVolumeCheck::WriteResponse(MessageData& response)
{
    Action::WriteResponse(response);
    response.SetInt("volumestatus", volumeStatus_);
}

ActionVerifySettings::ActionVerifySettings(wxEvtHandler* handler, int eventId)
    : ActionDeferred(handler, eventId, MessageType::RequestVerifySettings),
      waitTimer_(this, kWaitTimerId)
{
    // The timer was created with this handler as owner and kWaitTimerId, so its events reach
    // OnWaitTimer here.
    Bind(wxEVT_TIMER, &ActionVerifySettings::OnWaitTimer, this, kWaitTimerId);
}

// A key the request lacks leaves its member at 0 or false; a missing "originalwidth" therefore
// sends DoWork into the waits.
void ActionVerifySettings::ReadOptions(const MessageData& request)
{
    request.GetInt("originalwidth", requestedWidth_);
    request.GetInt("originalheight", requestedHeight_);
    request.GetBool("nosysinfo", noSysInfo_);
}

bool ActionVerifySettings::ReadScreen(int& width, int& height) const
{
    width = 0;
    height = 0;
    const bool known = platform::Screen().GetSize(width, height);
    wxLogVerbose("SM_CXSCREEN width: %d\tSM_CYSCREEN height: %d", width, height);
    wxLogVerbose("original width: %d\tm_original height: %d", requestedWidth_, requestedHeight_);
    return known;
}

// The error text is the standard text of the code, with no further detail.
void ActionVerifySettings::Fail(int code)
{
    SetStatus(code);
    SetErrorMessage(ErrorCodeTexts().GetText(code));
}

// A lost setting puts the names AppliedSettingsInPlace reported after the text of 1009 and a
// colon.
void ActionVerifySettings::CheckAppliedSettings()
{
    wxString lost;
    if (AppliedSettingsInPlace(lost)) {
        SetStatus(0);
        return;
    }
    SetStatus(kSettingsLost);
    SetErrorMessage(ErrorCodeTexts().GetText(kSettingsLost) + ": " + lost);
}

void ActionVerifySettings::DoWork()
{
    // Checked before the screen is read, so nothing about the size is logged.
    if (noSysInfo_) {
        SetStatus(0);
        wxLogVerbose("Skipping Verify...");
        Done();
        return;
    }
    int width = 0;
    int height = 0;
    const bool known = ReadScreen(width, height);
    // Only the width decides the waiting path; a requested height of 0 with a nonzero width is
    // compared as given.
    if (requestedWidth_ == 0) {
        // The controller did not know the resolution the run started with;
        // it never learns it during these waits, which only let time pass.
        tries_ = 1;
        waitTimer_.StartOnce(static_cast<int>(ScaledMilliseconds(kResolutionWaitMs)));
        return;
    }
    // With a requested 1920x1080, a screen of 1920x1080 goes on to the settings check and
    // 1920x1200 fails with 1015; an unreadable screen gives 1032 before any comparison.
    if (!known) {
        // Without a screen to ask, a mismatch would be a guess.
        wxLogError("%s: the screen resolution cannot be read", "ActionVerifySettings::DoWork");
        Fail(kUnknownResolution);
    } else if (width == requestedWidth_ && height == requestedHeight_) {
        CheckAppliedSettings();
    } else {
        Fail(kMismatch);
    }
    // Each branch above has set the status already, so Done reports the final result.
    Done();
}

void ActionVerifySettings::OnWaitTimer(wxTimerEvent&)
{
    // A timer event that arrives after the action finished, for example after a halt, does
    // nothing, so the action does not fail or finish a second time.
    if (IsFinished())
        return;
    int width = 0;
    int height = 0;
    ReadScreen(width, height);
    // tries_ counts the timer runs including the one DoWork started: at 2 through 9 the timer
    // restarts, and at 10 the check fails.
    if (++tries_ < kResolutionTries) {
        waitTimer_.StartOnce(static_cast<int>(ScaledMilliseconds(kResolutionWaitMs)));
        return;
    }
    // Without an original resolution the waits always end in 1032.
    Fail(kUnknownResolution);
    Done();
}
