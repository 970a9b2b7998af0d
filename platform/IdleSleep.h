#pragma once
// How long a Linux machine idles before it suspends. Where a desktop session
// runs, its own power settings decide (read and written with gsettings of
// that session); elsewhere logind's IdleAction and IdleActionSec do, which
// this program sets with a drop-in file of its own and makes logind reload.

#include "platform/CommandRunner.h"
#include "platform/DesktopSettings.h"
#include "platform/Platform.h"
#include "platform/TimeoutSetting.h"

#include <memory>
#include <vector>

namespace platform {

// The idle sleep of a desktop that keeps one in its settings.
class DesktopIdleSleep : public ITimeoutSetting {
public:
    struct Schema {
        const char* schema;
        const char* timeoutKey;  // seconds on external power
        // What happens then ("suspend", "nothing"); null where 0 alone means never.
        const char* actionKey;
    };
    // The schema of the first desktop named in `currentDesktops` (the
    // colon-separated XDG_CURRENT_DESKTOP) that has one; null when none has.
    static const Schema* SchemaOf(const wxString& currentDesktops);

    DesktopIdleSleep(const Schema& schema, CommandRunner run);

    SettingAccess Get(long& seconds) override;
    // 0 turns the idle action off ("nothing"); any other value sets the
    // time-out and makes the action a suspend.
    SettingAccess Set(long seconds) override;

private:
    bool Read(const char* key, wxString& value);
    bool Write(const char* key, const wxString& value);

    const Schema& schema_;
    GSettingsSchema settings_;
};

// logind's configuration files, lowest priority first.
struct LogindFiles {
    wxString config = MachinePath("/etc/systemd/logind.conf");
    std::vector<wxString> dropInFolders = {
        MachinePath("/usr/lib/systemd/logind.conf.d"), MachinePath("/usr/local/lib/systemd/logind.conf.d"),
        MachinePath("/run/systemd/logind.conf.d"), MachinePath("/etc/systemd/logind.conf.d")};
    // Ours, named to come after the drop-ins a distribution ships.
    wxString ownDropIn = MachinePath("/etc/systemd/logind.conf.d/90-tidewell-idle.conf");
};

class LogindIdleSleep : public ITimeoutSetting {
public:
    explicit LogindIdleSleep(LogindFiles files = LogindFiles(), CommandRunner run = &RunAndCapture);

    // kNotSupported on a machine without logind's configuration.
    SettingAccess Get(long& seconds) override;
    // Needs the rights to write below /etc; kFailed (logged) when another
    // drop-in still overrides the value written.
    SettingAccess Set(long seconds) override;

    // A systemd time span ("30min", "1h 30s", "90") in whole seconds;
    // "infinity" is 0 (never). False when it is not one.
    static bool ParseTimeSpan(const wxString& text, long& seconds);

private:
    bool HasLogind() const;
    // The IdleAction and IdleActionSec that logind takes from its files.
    void ReadEffective(wxString& action, wxString& span) const;
    bool Reload();

    LogindFiles files_;
    CommandRunner run_;
};

// The idle sleep of the session this program runs in (XDG_CURRENT_DESKTOP
// and a session bus), else logind's.
std::unique_ptr<ITimeoutSetting> MakeIdleSleep(const wxString& currentDesktops, bool sessionBus);

}  // namespace platform
