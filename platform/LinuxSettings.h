#pragma once
// The idle time-outs and the screen of a Linux machine.
//
// The screen saver's time-out and the display's are the desktop's idle delay
// where a desktop manages them (DesktopSettings.h: GNOME blanks the screen,
// starts its screen saver and turns the display off at that one delay), else
// those the X server keeps (X11Session.h); without either there are none.
// Sleep after idling is
// kept by the desktop session, else by logind (IdleSleep.h); disks spin down
// by their own standby timer (DiskStandby.h). The page cache is the kernel's.

#include "platform/MachineSettings.h"
#include "platform/PrivilegedHelper.h"
#include "platform/TimeoutSetting.h"

#include <functional>
#include <memory>

namespace platform {

class LinuxPowerSettings : public IPowerSettings {
public:
    // `display`: a DISPLAY value; empty when there is none. `idleDelay`:
    // the desktop's, or null where no desktop manages the screen.
    LinuxPowerSettings(const wxString& display, std::unique_ptr<ITimeoutSetting> idleDelay,
                       std::unique_ptr<ITimeoutSetting> sleep, std::unique_ptr<ITimeoutSetting> disk);

    SettingAccess Get(IdleTimeout timeout, long& seconds) override;
    SettingAccess Set(IdleTimeout timeout, long seconds) override;

private:
    wxString display_;
    std::unique_ptr<ITimeoutSetting> idleDelay_;
    std::unique_ptr<ITimeoutSetting> sleep_;
    std::unique_ptr<ITimeoutSetting> disk_;
};

// Drops the page cache through the kernel's drop_caches, which only root
// may write: a process without root's rights asks the privileged helper.
class LinuxPageCache : public IPageCache {
public:
    LinuxPageCache();
    // Tests name a file of their own, a stand-in for the write-back and a
    // helper of their own.
    LinuxPageCache(const wxString& dropCaches, bool elevated, std::function<void()> writeBack,
                   PrivilegedHelper helper = PrivilegedHelper());

    bool Drop(wxString& why) override;

private:
    wxString dropCaches_;
    bool elevated_;
    std::function<void()> writeBack_;
    PrivilegedHelper helper_;
};

class X11Screen : public IScreen {
public:
    explicit X11Screen(const wxString& display);

    bool GetSize(int& width, int& height) override;

private:
    wxString display_;
};

}  // namespace platform
