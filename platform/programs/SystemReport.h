#pragma once
// The system-information report of this machine, in the layout of the newest
// report version the system reads ("SIW SDK 2019 32-bit v9.2.0618"), built
// from the kernel's trees below a root folder: /proc (processors, memory,
// kernel), /sys (firmware, batteries, disks, displays, network) and
// /etc/os-release. Nothing else is read.

#include <string>

namespace programs {

class SystemReport {
public:
    explicit SystemReport(std::string root = "/");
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
    std::string Batteries() const;

    std::string Path(const std::string& inside) const;

    std::string root_;
};

}  // namespace programs
