#include "platform/LinuxSettings.h"

#include "platform/X11Session.h"

namespace platform {

LinuxPowerSettings::LinuxPowerSettings(const wxString& display)
    : display_(display)
{
}

SettingAccess LinuxPowerSettings::Get(IdleTimeout timeout, long& seconds)
{
    switch (timeout) {
    case IdleTimeout::kScreensaver:
        return GetX11ScreenSaverTimeout(display_, seconds);
    case IdleTimeout::kMonitor:
        return GetX11DisplayOffTimeout(display_, seconds);
    case IdleTimeout::kSleep:
    case IdleTimeout::kDisk:
        break;
    }
    return SettingAccess::kNotSupported;
}

SettingAccess LinuxPowerSettings::Set(IdleTimeout timeout, long seconds)
{
    switch (timeout) {
    case IdleTimeout::kScreensaver:
        return SetX11ScreenSaverTimeout(display_, seconds);
    case IdleTimeout::kMonitor:
        return SetX11DisplayOffTimeout(display_, seconds);
    case IdleTimeout::kSleep:
    case IdleTimeout::kDisk:
        break;
    }
    return SettingAccess::kNotSupported;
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
