/*
 * Reads the power settings that SettingsFacts reports from three kinds of source: files under a
 * given /sys tree, "key=value" files, and gsettings output fetched through an injected command
 * runner. A source that is missing or malformed gives an empty string or -1, never a guessed
 * value. Every numeric text passes WholeNumber before it is used. PowerPolicy reads the simulated
 * machine's services file when one is set; otherwise it tries the daemon's state file, then cpu0's
 * frequency governor.
 */
#include "helpers/SettingsFacts.h"

#include "helpers/ProgramSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace programs {
namespace {

// An absolute path, because the runner is given the program's path rather than a name to search
// for.
const char* const kGsettings = "/usr/bin/gsettings";

bool WholeNumber(const std::string& text, long long& value)
{
    // At most 15 digits with an optional minus sign, so strtoll can never overflow; "0042" and
    // "-5" match, "4.2" and " 42" do not.
    static const std::regex number("^-?[0-9]{1,15}$");
    if (!std::regex_match(text, number))
        return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

// The value of `key` in "key=value" lines, within `section` when one is given.
std::string IniValue(const std::string& path, const std::string& section, const std::string& key)
{
    std::ifstream file(path);
    std::string line;
    // With no section asked for, lines before any header count, and so do lines under every
    // header; the first matching key wins.
    bool inSection = section.empty();
    while (std::getline(file, line)) {
        line = Trim(line);
        if (!line.empty() && line.front() == '[') {
            // Header lines are trimmed before comparing, so "  [State]  " matches the section
            // State.
            inSection = section.empty() || line == "[" + section + "]";
            continue;
        }
        const size_t equals = line.find('=');
        // The key is trimmed, so "Profile = balanced" yields "balanced"; a line without '=' or
        // outside the section is skipped.
        if (inSection && equals != std::string::npos && Trim(line.substr(0, equals)) == key)
            return Trim(line.substr(equals + 1));
    }
    // An unreadable file reads as no lines and gives the same empty result as a missing key.
    return std::string();
}

}  // namespace

SettingsFacts::SettingsFacts(std::string sysRoot, std::string servicesFile, std::string stateFile, CommandRunner run)
    : sysRoot_(std::move(sysRoot)), servicesFile_(std::move(servicesFile)), stateFile_(std::move(stateFile)),
      run_(std::move(run))
{
}

int SettingsFacts::BacklightPercent() const
{
    const std::filesystem::path folder = sysRoot_ + "/class/backlight";
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder sets the error and ends the loop, leaving no names, so the
    // method returns -1.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    // Sorting makes "the first backlight" depend on the name alone, not on the directory's order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        long long level = 0, maximum = 0;
        const std::string device = (folder / name).string() + "/";
        // A device whose files do not parse, or whose level lies outside 0..maximum, is skipped in
        // favour of the next name. Example: brightness 120, max_brightness 255 gives 100*120/255 =
        // 47.06, rounded to 47.
        if (WholeNumber(ReadFirstLine(device + "brightness"), level) && WholeNumber(ReadFirstLine(device + "max_brightness"), maximum) &&
            maximum > 0 && level >= 0 && level <= maximum)
            return static_cast<int>(std::lround(100.0 * static_cast<double>(level) / static_cast<double>(maximum)));
    }
    return -1;
}

IdleDimming SettingsFacts::Dimming(const std::string& currentDesktops) const
{
    IdleDimming dimming;
    // The list is colon-separated, so "ubuntu:GNOME" matches, while "GNOME-Classic" alone does
    // not.
    if (!std::regex_search(currentDesktops, std::regex("(^|:)GNOME(:|$)")))
        return dimming;
    const std::string power = "org.gnome.settings-daemon.plugins.power";
    const std::string dims = GnomeSetting(power, "idle-dim");
    // Any other output, including the empty result of a failed command, leaves the whole result
    // unknown.
    if (dims != "true" && dims != "false")
        return dimming;
    dimming.known = true;
    dimming.dims = dims == "true";
    long long value = 0;
    if (WholeNumber(GnomeSetting(power, "idle-brightness"), value) && value >= 0 && value <= 100)
        dimming.dimmedPercent = static_cast<int>(value);
    // An unsigned value prints with its type: "uint32 300".
    std::string delay = GnomeSetting("org.gnome.desktop.session", "idle-delay");
    // Keeps the text after the last blank: "uint32 300" becomes "300", and a text without a blank
    // is kept whole.
    delay = delay.substr(delay.find_last_of(' ') == std::string::npos ? 0 : delay.find_last_of(' ') + 1);
    if (WholeNumber(delay, value) && value >= 0)
        dimming.afterSeconds = static_cast<long>(value);
    return dimming;
}

std::string SettingsFacts::GnomeSetting(const std::string& schema, const std::string& key) const
{
    std::string output;
    // A missing runner counts as a command that failed.
    if (!run_ || !run_({kGsettings, "get", schema, key}, output))
        return std::string();
    return Trim(output);
}

std::string SettingsFacts::PowerPolicy() const
{
    if (!servicesFile_.empty()) {
        const std::string profile = IniValue(servicesFile_, std::string(), "powerprofile");
        // When a services file is set, its answer stands alone, even when it is empty; the state
        // file and the governor are not consulted.
        return profile.empty() ? std::string() : "Power profile: " + profile;
    }
    const std::string profile = IniValue(stateFile_, "State", "Profile");
    if (!profile.empty())
        return "Power profile: " + profile;
    const std::string governor = ReadFirstLine(sysRoot_ + "/devices/system/cpu/cpu0/cpufreq/scaling_governor");
    return governor.empty() ? std::string() : "CPU governor: " + governor;
}

}  // namespace programs
