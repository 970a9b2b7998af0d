#pragma once
// How long a Linux machine idles before it suspends. Where a desktop session
// runs, its own power settings decide (read and written with gsettings of
// that session); elsewhere logind's IdleAction and IdleActionSec do, which
// this program sets with a drop-in file of its own and makes logind reload.

#include "platform/CommandRunner.h"
#include "platform/LogindIdleDropIn.h"
#include "platform/DesktopSettings.h"
#include "platform/Platform.h"
#include "platform/PrivilegedHelper.h"
#include "platform/TimeoutSetting.h"

#include <memory>
#include <vector>

#include <unistd.h>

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
    wxString ownDropIn = MachinePath(kLogindIdleDropIn);
};

class LogindIdleSleep : public ITimeoutSetting {
public:
    // Without root's rights (`elevated` false) the privileged helper writes
    // the drop-in below /etc.
    explicit LogindIdleSleep(LogindFiles files = LogindFiles(), CommandRunner run = &RunAndCapture,
                             bool elevated = ::geteuid() == 0, PrivilegedHelper helper = PrivilegedHelper());

    // kNotSupported on a machine without logind's configuration.
    SettingAccess Get(long& seconds) override;
    // kFailed (logged) when the drop-in cannot be written or another drop-in
    // still overrides the value written.
    SettingAccess Set(long seconds) override;

    // A systemd time span ("30min", "1h 30s", "90") in whole seconds;
    // "infinity" is 0 (never). False when it is not one.
    static bool ParseTimeSpan(const wxString& text, long& seconds);

private:
    bool HasLogind() const;
    // The IdleAction and IdleActionSec that logind takes from its files.
    void ReadEffective(wxString& action, wxString& span) const;
    bool Reload();
    // True (logged) when logind's files do not give `seconds` after ours.
    bool Overridden(long seconds);

    LogindFiles files_;
    CommandRunner run_;
    bool elevated_;
    PrivilegedHelper helper_;
};

// The idle sleep of the session this program runs in (XDG_CURRENT_DESKTOP
// and a session bus), else logind's.
std::unique_ptr<ITimeoutSetting> MakeIdleSleep(const wxString& currentDesktops, bool sessionBus);

}  // namespace platform
