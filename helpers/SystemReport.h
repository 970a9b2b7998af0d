#pragma once
// The system-information report of this machine, in the layout of the newest
// report version the system reads ("SIW SDK 2019 32-bit v9.2.0618"), built
// from the kernel's trees below a root folder: /proc (processors, memory,
// kernel), /sys (firmware, batteries, disks, displays, network) and
// /etc/os-release. When /sys has no connected display, the screen of the
// running X display is asked of a helper program (bin/display-info), given
// by its absolute path; nothing else is read or started.

#include <string>

namespace programs {

class SystemReport {
public:
    explicit SystemReport(std::string root = "/", std::string displayHelper = std::string());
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

    std::string Path(const std::string& inside) const;

    std::string root_;
    std::string displayHelper_;
};

}  // namespace programs
