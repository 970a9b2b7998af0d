#pragma once
// The system-information report of this machine, in the layout of the newest
// report version the system reads ("SIW SDK 2019 32-bit v9.2.0618"), built
// from the kernel's trees below a root folder: /proc (processors, memory,
// kernel), /sys (firmware, batteries, disks, displays, network) and
// /etc/os-release. When /sys has no connected display, the screen of the
// running X display is asked of a helper program (bin/display-info), given
// by its absolute path. Graphics adapters are named from the PCI id database
// below the root. The active power policy states the power profile or
// governor, the backlight's level and the desktop's idle dimming
// (SettingsFacts); on the simulated notebook these settings are its own.
// What Linux does not have stays out of the report, so it reads as unknown.

#include "helpers/SettingsFacts.h"

#include <string>

namespace programs {

// Where the settings of the power policy come from besides the root's trees.
struct SettingsSource {
    // The simulated notebook's folder (its sys/ and services.ini), or empty.
    std::string simulatedMachine;
    // $XDG_CURRENT_DESKTOP of the session whose idle dimming counts.
    std::string currentDesktops;
    // Asks the desktop's settings (gsettings); none: the dimming is unknown.
    CommandRunner run;
};

class SystemReport {
public:
    explicit SystemReport(std::string root = "/", std::string displayHelper = std::string(),
                          SettingsSource settings = SettingsSource());
    // The whole report as XML text (UTF-8).
    std::string Build() const;

private:
    std::string Software() const;
    std::string Hardware() const;
    std::string Network() const;
    std::string Summary() const;
    std::string Motherboard() const;
    std::string Bios() const;
    std::string Processors() const;
    std::string Memory() const;
    std::string Storage() const;
    std::string Video() const;
    std::string XDisplayMonitor() const;
    std::string Batteries() const;
    std::string ActivePowerPolicy() const;

    std::string Path(const std::string& inside) const;

    std::string root_;
    std::string displayHelper_;
    SettingsSource settings_;
};

}  // namespace programs
