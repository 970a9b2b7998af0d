#pragma once
// Checks that the machine under test is set up as the benchmark needs it.
//
// RequestWirelessAdapterStatus (0x101D), RequestCheckInternetConnection
// (0x101E) and RequestVolumeCheck (0x101F) answer their finding in a key of
// their own and always status 0. RequestVerifySettings (0x1018) answers
// through its status: 0, 1015 (another screen resolution) or 1032 (the
// resolution cannot be compared).
//
// The wireless and volume checks read the adapter and the volumes through the
// management service (WMI, sysdesc/WmiAccess.h), where a wireless adapter is
// one of the adapter type 9; the wireless check then pings the gateway with
// platform::Network(), from an argument array. A label is put into its query
// as a quoted literal, so that it can only be compared, never widen the
// query. The file-system redirection that a 32-bit process on 64-bit Windows
// switches off around its commands has no counterpart here.

#include "harness/Action.h"

class ActionWirelessAdapterStatus : public ActionNormal {
public:
    ActionWirelessAdapterStatus(wxEvtHandler* handler, int eventId);

    void DoWork() override;
    // Adds "wirelssadaptertatus" (the check code), "ipaddress" and "gateway"
    // (both empty unless the check code is 0).
    void WriteResponse(MessageData& response) override;

private:
    // 0, or the code of what is missing: 1021 no wireless adapter, 1022 it is
    // not connected, 1023/1024/1025 no usable gateway (English, Chinese,
    // German user interface), 1026 the gateway does not answer.
    void CheckAdapter();

    int checkCode_ = 0;
    wxString address_;
    wxString gateway_;
};

class ActionCheckInternetConnection : public ActionNormal {
public:
    ActionCheckInternetConnection(wxEvtHandler* handler, int eventId);

    void DoWork() override;
    // Adds "internetconnection": 1 reached, 0 not.
    void WriteResponse(MessageData& response) override;

private:
    int connected_ = 0;
};

class ActionVolumeCheck : public ActionNormal {
public:
    ActionVolumeCheck(wxEvtHandler* handler, int eventId);

    void ReadOptions(const MessageData& request) override;
    void DoWork() override;
    // Adds "volumestatus": 0 a volume has the label, 1027 none has.
    void WriteResponse(MessageData& response) override;

private:
    wxString label_;
    int volumeStatus_ = 0;
};

// Compares the screen resolution with the one the run started with. When the
// controller did not know that one ("originalwidth" 0) it gives up after nine
// waits of 2 s (at the harness's time scale) with 1032; "nosysinfo" skips the
// check. With the resolution as it was, the machine settings applied for the
// run must still be in place (AppliedSettings.h), else 1009. The waits are a
// timer's: the GUI thread goes on meanwhile.
class ActionVerifySettings : public ActionDeferred {
public:
    static constexpr int kMismatch = 1015;
    static constexpr int kUnknownResolution = 1032;
    // A machine setting that the run applied is no longer in place.
    static constexpr int kSettingsLost = 1009;
    static constexpr int kWaitTimerId = 5054;

    ActionVerifySettings(wxEvtHandler* handler, int eventId);

    void ReadOptions(const MessageData& request) override;
    // Compares at once, or starts the waits for an original resolution.
    void DoWork() override;

protected:
    void HaltWork() override {}
    void StopTimers() override { waitTimer_.Stop(); }

private:
    void OnWaitTimer(wxTimerEvent& event);
    // The current size, logged with the requested one; false when there is
    // no screen to ask.
    bool ReadScreen(int& width, int& height) const;
    void Fail(int code);
    // With the resolution as it was: status 0 while the settings applied for
    // the run are in place, else 1009 naming what is lost.
    void CheckAppliedSettings();

    int requestedWidth_ = 0;
    int requestedHeight_ = 0;
    bool noSysInfo_ = false;
    int tries_ = 0;
    wxTimer waitTimer_;
};
