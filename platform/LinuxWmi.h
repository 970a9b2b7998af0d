#pragma once
// The management service of a Linux machine: the namespace ROOT\CIMV2 with
// the classes this system queries, built at each query from the kernel's
// device tree (/sys), its process tree (/proc) and the udev database
// (/run/udev/data).
//
//   Win32_DiskDrive                  one row per block device with hardware
//                                    behind it, optical drives aside
//   Win32_Volume                     one row per block device holding a file
//                                    system (udev) or mounted (mountinfo)
//   Win32_NetworkAdapter             one row per network interface but the
//   Win32_NetworkAdapterConfiguration  loopback, in interface-index order
//
// A disk's PNPDeviceID is "BLOCK\<kernel name>" (PnpDeviceIdOfBlock), which
// leads back to its folder below /sys/block. An interface with a "wireless"
// (or "phy80211") entry is the adapter type 9, "Wireless". Linux keeps no
// adapter GUID: GUID and SettingID are NULL.

#include "platform/Wmi.h"

#include <functional>

namespace platform {

// Where the Linux service looks; tests give a tree of their own.
struct WmiSources {
    wxString sys = "/sys";
    wxString proc = "/proc";
    wxString udev = "/run/udev";
    // The first IPv4 address of an interface, empty when it has none.
    std::function<wxString(const wxString& interfaceName)> addressOf;

    WmiSources();
    // The three trees below one root folder ("<root>/sys", ...).
    static WmiSources Below(const wxString& root);
};

class LinuxWmiLocator : public IWmiLocator {
public:
    explicit LinuxWmiLocator(WmiSources sources = WmiSources());
    // ROOT\CIMV2 only (kWmiInvalidNamespace for any other); kWmiFailed when
    // the device tree is not there to answer from.
    long ConnectServer(const wxString& nameSpace, std::unique_ptr<IWmiServices>& services) override;

private:
    WmiSources sources_;
};

wxString PnpDeviceIdOfBlock(const wxString& kernelName);
// The kernel name of a disk's PNPDeviceID; empty for any other form.
wxString BlockOfPnpDeviceId(const wxString& pnpDeviceId);

}  // namespace platform
