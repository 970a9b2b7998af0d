/*
 * Routes each idle time-out to whatever keeps it, drops the page cache and reads the screen size
 * on an X display. LinuxPowerSettings sends the screen saver and monitor time-outs to the
 * desktop's idle delay when one was given, and otherwise to the X server on the stored display.
 * Sleep and disk always go to their own setting objects. LinuxPageCache hands the drop to the
 * privileged helper when the process lacks root's rights; otherwise it writes back pending data
 * and writes to drop_caches itself.
 */
#include "platform/LinuxSettings.h"

#include "platform/X11Session.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

LinuxPowerSettings::LinuxPowerSettings(const wxString& display, std::unique_ptr<ITimeoutSetting> idleDelay,
                                       std::unique_ptr<ITimeoutSetting> sleep, std::unique_ptr<ITimeoutSetting> disk)
    : display_(display), idleDelay_(std::move(idleDelay)), sleep_(std::move(sleep)), disk_(std::move(disk))
{
}

SettingAccess LinuxPowerSettings::Get(IdleTimeout timeout, long& seconds)
{
    // With a desktop idle delay, the screen saver and the monitor read and write the same single
    // value, so setting one changes the other too.
    if (idleDelay_ && (timeout == IdleTimeout::kScreensaver || timeout == IdleTimeout::kMonitor))
        return idleDelay_->Get(seconds);
    switch (timeout) {
    case IdleTimeout::kScreensaver:
        return GetX11ScreenSaverTimeout(display_, seconds);
    case IdleTimeout::kMonitor:
        return GetX11DisplayOffTimeout(display_, seconds);
    case IdleTimeout::kSleep:
        // sleep_ and disk_ are used without a null check, so the constructor needs both to be
        // given.
        return sleep_->Get(seconds);
    case IdleTimeout::kDisk:
        return disk_->Get(seconds);
    }
    // Reached only for a value outside the four enumerators.
    return SettingAccess::kNotSupported;
}

SettingAccess LinuxPowerSettings::Set(IdleTimeout timeout, long seconds)
{
    // Same routing as Get, so a value set is read back from the same place.
    if (idleDelay_ && (timeout == IdleTimeout::kScreensaver || timeout == IdleTimeout::kMonitor))
        return idleDelay_->Set(seconds);
    switch (timeout) {
    case IdleTimeout::kScreensaver:
        return SetX11ScreenSaverTimeout(display_, seconds);
    case IdleTimeout::kMonitor:
        return SetX11DisplayOffTimeout(display_, seconds);
    case IdleTimeout::kSleep:
        return sleep_->Set(seconds);
    case IdleTimeout::kDisk:
        return disk_->Set(seconds);
    }
    return SettingAccess::kNotSupported;
}

LinuxPageCache::LinuxPageCache()
    : LinuxPageCache("/proc/sys/vm/drop_caches", ::geteuid() == 0, &::sync)
{
}

LinuxPageCache::LinuxPageCache(const wxString& dropCaches, bool elevated, std::function<void()> writeBack,
                               PrivilegedHelper helper)
    : dropCaches_(dropCaches), elevated_(elevated), writeBack_(std::move(writeBack)), helper_(std::move(helper))
{
}

bool LinuxPageCache::Drop(wxString& why)
{
    // The helper's answer, including its reason in `why`, is returned as is.
    if (!elevated_)
        return helper_.Run({"drop-caches"}, "LinuxPageCache::Drop", &why);
    // Only clean pages can be dropped: what waits to be written goes first.
    writeBack_();
    wxFFile file;
    {
        // Silences wxWidgets' own message about the failed open, so only the warning below is
        // logged.
        const wxLogNull quiet;
        // 3: the cached file contents and the cached folder entries and inodes.
        if (file.Open(dropCaches_, "w") && file.Write("3\n") && file.Close())
            return true;
    }
    // Reached when the file could not be opened, written or closed.
    why = wxString::Format("cannot write %s: %s", dropCaches_, strerror(errno));
    wxLogWarning("%s: %s", "LinuxPageCache::Drop", why);
    return false;
}

X11Screen::X11Screen(const wxString& display)
    : display_(display)
{
}

bool X11Screen::GetSize(int& width, int& height)
{
    return X11ScreenSize(display_, width, height);
}

}  // namespace platform
