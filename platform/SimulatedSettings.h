#pragma once
// The machine settings of the simulated notebook (TIDEWELL_SIMULATED_MACHINE=
// <folder>), each in a "key=value" file of its folder (KeyValueFile.h) that
// runs, tests and the notebook's driver may read and write:
//
//   powersettings.ini  sleep=, monitor=, disk=, screensaver= in seconds
//                      (0 never); a time-out not listed is 0.
//   screen.ini         width=, height= in pixels.
//   pagecache.ini      drops= how often the page cache was dropped.
//   network.ini        wireless=up|down|none, interface=, address=, gateway=,
//                      gatewayanswers=1|0, internet=1|0. Without the file (or
//                      a key) the notebook has "wlan0" up at 192.168.1.20
//                      behind the gateway 192.168.1.1, which answers, and it
//                      reaches the internet: the set-up a benchmark expects.
//
// Volumes of the notebook are the labels below its "disk/by-label" folder
// (SimulatedWmi.h), and without screen.ini its screen is the X display.

#include "platform/MachineSettings.h"

namespace platform {

class SimulatedPowerSettings : public IPowerSettings {
public:
    explicit SimulatedPowerSettings(const wxString& folder);

    SettingAccess Get(IdleTimeout timeout, long& seconds) override;
    SettingAccess Set(IdleTimeout timeout, long seconds) override;

private:
    wxString file_;
};

// Records each drop of the page cache ("drops=" in pagecache.ini) instead
// of dropping the cache of the machine the notebook runs on.
class SimulatedPageCache : public IPageCache {
public:
    explicit SimulatedPageCache(const wxString& folder);

    bool Drop(wxString& why) override;

private:
    wxString file_;
};

class SimulatedScreen : public IScreen {
public:
    explicit SimulatedScreen(const wxString& folder);
    static wxString FileIn(const wxString& folder);

    bool GetSize(int& width, int& height) override;

private:
    wxString file_;
};

// The notebook's wireless adapter as network.ini describes it.
struct WirelessLink {
    enum class State { kNone, kDown, kUp };
    State state = State::kNone;  // kNone: no wireless adapter at all
    wxString name;               // the interface ("wlan0")
    wxString address;            // its IPv4 address, when it has one
    wxString gateway;            // the gateway of its default route, when it has one
};

class SimulatedNetwork : public INetwork {
public:
    explicit SimulatedNetwork(const wxString& folder);

    WirelessLink Link();
    bool Ping(const wxString& address) override;
    bool ReachesInternet() override;

private:
    wxString Value(const wxString& key, const wxString& fallback);

    wxString file_;
};

}  // namespace platform
