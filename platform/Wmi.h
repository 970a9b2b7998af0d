#pragma once
// Management queries about the machine's devices, answered the way a WQL
// "SELECT * from <class>" is answered: rows of named properties, as text.
//
// The Linux form reads the device tree below a root folder (normally "/"):
//   Win32_DiskDrive       one row per block device with a hardware device
//                         (/sys/block/<name>/device): "Name" ("/dev/sda"),
//                         "Index" (its position, from 0), "Model",
//                         "PNPDeviceID" ("BLOCK\sda"), "Size" (bytes);
//   Win32_NetworkAdapter  one row per interface of /sys/class/net but the
//                         loopback: "Name", "NetConnectionID", "MACAddress",
//                         "NetEnabled" ("true" when up), "AdapterType"
//                         ("Wireless" or "Ethernet").
// Any other class is not known: the query fails.

#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

namespace platform {

using WmiRow = std::map<wxString, wxString>;

class IWmi {
public:
    virtual ~IWmi() = default;
    // Replaces `rows` by the answer; false when the query cannot be answered.
    virtual bool Query(const wxString& wql, std::vector<WmiRow>& rows) = 0;
};

class LinuxWmi : public IWmi {
public:
    explicit LinuxWmi(const wxString& root = "/");
    bool Query(const wxString& wql, std::vector<WmiRow>& rows) override;

private:
    std::vector<WmiRow> DiskDrives() const;
    std::vector<WmiRow> NetworkAdapters() const;

    wxString root_;
};

// The class named after "from" in a WQL text, empty when there is none.
wxString WqlClass(const wxString& wql);

IWmi& Wmi();
void InstallWmi(std::unique_ptr<IWmi> wmi);

}  // namespace platform
