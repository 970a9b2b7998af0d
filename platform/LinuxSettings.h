#pragma once
// The idle time-outs and the screen of a Linux machine with an X display.
//
// The screen saver's time-out and the display's are those the X server keeps
// (X11Session.h). Sleep after idling and spinning disks down have no
// per-session setting on Linux: the one is the login manager's system
// configuration (IdleAction), the other a drive setting that cannot be read
// back. Both answer kNotSupported, as they do on a machine without a display.

#include "platform/MachineSettings.h"

namespace platform {

class LinuxPowerSettings : public IPowerSettings {
public:
    // `display`: a DISPLAY value; empty when there is none.
    explicit LinuxPowerSettings(const wxString& display);

    SettingAccess Get(IdleTimeout timeout, long& seconds) override;
    SettingAccess Set(IdleTimeout timeout, long seconds) override;

private:
    wxString display_;
};

class X11Screen : public IScreen {
public:
    explicit X11Screen(const wxString& display);

    bool GetSize(int& width, int& height) override;

private:
    wxString display_;
};

}  // namespace platform
