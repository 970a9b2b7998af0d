#pragma once
// The machine settings that the harness reads, sets or checks before and
// during a run: the idle time-outs, the screen size, the network, the
// page cache and what a run holds (the adapters and the volumes are read
// through the management service, Wmi.h). Each is a small facility like those of Platform.h: created on
// first use for this machine (the simulated notebook when
// TIDEWELL_SIMULATED_MACHINE names one, else Linux), replaced by tests
// through platform::Install*; passing nullptr restores the default.

#include <wx/string.h>

#include <memory>

namespace platform {

// The idle time-outs, in seconds on external power, 0 meaning never.
enum class IdleTimeout {
    kSleep,        // until the machine suspends
    kMonitor,      // until the display is turned off
    kDisk,         // until the disks spin down
    kScreensaver,  // until the screen saver starts
};

// "sleep", "monitor", "disk", "screensaver"
const char* NameOf(IdleTimeout timeout);

enum class SettingAccess {
    kDone,
    kFailed,        // the machine has the setting but it could not be read or written (logged)
    kNotSupported,  // the machine has no such setting
};

class IPowerSettings {
public:
    virtual ~IPowerSettings() = default;
    // `seconds` is set only when the result is kDone.
    virtual SettingAccess Get(IdleTimeout timeout, long& seconds) = 0;
    // `seconds` is not negative.
    virtual SettingAccess Set(IdleTimeout timeout, long seconds) = 0;
};

class IScreen {
public:
    virtual ~IScreen() = default;
    // The size of the primary screen in pixels; false when there is no screen
    // to ask (no display).
    virtual bool GetSize(int& width, int& height) = 0;
};

class INetwork {
public:
    virtual ~INetwork() = default;
    // True when `address` (an IP literal; anything else is refused) answers
    // one echo request within a few seconds.
    virtual bool Ping(const wxString& address) = 0;
    // True when a well-known public web site accepts a connection.
    virtual bool ReachesInternet() = 0;
};

// The kernel's cache of file contents, emptied before measurements so that
// every run starts from the disk alike.
class IPageCache {
public:
    virtual ~IPageCache() = default;
    // Writes back what is waiting to be written, then drops the cached
    // contents; false (logged, and the reason in `why`) when that is not
    // allowed or failed.
    virtual bool Drop(wxString& why) = 0;
};

// What a run holds on the machine until the program ends. Each returns true
// when the hold is in place (now or already); a failure is logged.
class IRunHolds {
public:
    virtual ~IRunHolds() = default;
    // Closing the lid suspends nothing.
    virtual bool HoldLidSwitch() = 0;
    // The system and the display are required from now on: no idle sleep,
    // no dimming, blanking or screen lock.
    virtual bool RequireSystemAndDisplay() = 0;
};

IPowerSettings& PowerSettings();
IScreen& Screen();
INetwork& Network();
IPageCache& PageCache();
IRunHolds& RunHolds();

void InstallPowerSettings(std::unique_ptr<IPowerSettings> settings);
void InstallScreen(std::unique_ptr<IScreen> screen);
void InstallNetwork(std::unique_ptr<INetwork> network);
void InstallPageCache(std::unique_ptr<IPageCache> cache);
void InstallRunHolds(std::unique_ptr<IRunHolds> holds);

}  // namespace platform
