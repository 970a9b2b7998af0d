#pragma once
// The settings of the machine that the system report states about its power
// policy, as Linux keeps them: the backlight's level, the desktop's idle
// dimming and the power policy (the power profile of power-profiles-daemon,
// else the processors' frequency governor). A setting that cannot be read is
// unknown, never a default.

#include <functional>
#include <string>
#include <vector>

namespace programs {

// Runs a command (its argument array, the first entry an absolute path) and
// gives its standard output; false when it did not end well.
using CommandRunner = std::function<bool(const std::vector<std::string>& argv, std::string& output)>;

struct IdleDimming {
    bool known = false;
    bool dims = false;
    int dimmedPercent = -1;  // -1: unknown
    long afterSeconds = -1;  // -1: unknown
};

class SettingsFacts {
public:
    // `sysRoot` holds the machine's /sys (the backlights); `servicesFile`
    // names the simulated notebook's services (powerprofile=), empty on a
    // real machine, whose profile is read from `stateFile` (the daemon's
    // state) and whose governor from `sysRoot`.
    SettingsFacts(std::string sysRoot, std::string servicesFile, std::string stateFile, CommandRunner run);

    // The level of the first backlight (by name) in percent of its range,
    // rounded; -1 without a backlight that reads.
    int BacklightPercent() const;
    // The desktop's dimming of an idle screen: a GNOME session's settings
    // (idle-dim, idle-brightness, and the session's idle delay, after which
    // it dims). Unknown without such a session.
    IdleDimming Dimming(const std::string& currentDesktops) const;
    // "Power profile: balanced", "CPU governor: powersave", or empty.
    std::string PowerPolicy() const;

private:
    // The value of `key` of a GNOME schema as gsettings prints it; empty
    // when it cannot be read.
    std::string GnomeSetting(const std::string& schema, const std::string& key) const;

    std::string sysRoot_;
    std::string servicesFile_;
    std::string stateFile_;
    CommandRunner run_;
};

}  // namespace programs
