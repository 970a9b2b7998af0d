#pragma once
// The settings a Linux desktop keeps for itself, read and written with the
// gsettings tool of the user's session (from argument arrays). GNOME and the
// desktops built on it keep their idle handling there and override what the
// X server holds, so a time-out that such a desktop manages is set here.

#include "platform/CommandRunner.h"
#include "platform/TimeoutSetting.h"

#include <memory>

namespace platform {

// The desktops whose settings this program knows.
enum class DesktopFamily {
    kNone,      // no desktop that keeps its idle handling in settings
    kGnome,     // GNOME, Unity, Budgie
    kCinnamon,
    kMate,
};

// The family of the first desktop named in `currentDesktops` (the
// colon-separated XDG_CURRENT_DESKTOP) that this program knows.
DesktopFamily DesktopFamilyOf(const wxString& currentDesktops);

// One schema of the desktop's settings.
class GSettingsSchema {
public:
    GSettingsSchema(const char* schema, CommandRunner run);

    // The value without its type ("uint32 900" gives "900", "'suspend'"
    // gives "suspend"); false (logged, naming `where`) when it cannot be read.
    bool Read(const char* key, wxString& value, const char* where) const;
    // `value` in gsettings' own form ("900", "'nothing'", "false").
    bool Write(const char* key, const wxString& value, const char* where) const;

    const char* Name() const { return schema_; }

private:
    const char* schema_;
    CommandRunner run_;
};

// How long the session idles before the desktop blanks the screen (and
// starts its screen saver and lock): the session's idle-delay, in seconds,
// 0 meaning never.
class DesktopIdleDelay : public ITimeoutSetting {
public:
    // Null for a family that keeps no such delay in seconds.
    static const char* SchemaOf(DesktopFamily family);

    DesktopIdleDelay(const char* schema, CommandRunner run);

    SettingAccess Get(long& seconds) override;
    SettingAccess Set(long seconds) override;

private:
    GSettingsSchema settings_;
};

// The idle delay of the session this program runs in (XDG_CURRENT_DESKTOP
// and a session bus), or null where no desktop manages it.
std::unique_ptr<ITimeoutSetting> MakeIdleDelay(const wxString& currentDesktops, bool sessionBus);

}  // namespace platform
