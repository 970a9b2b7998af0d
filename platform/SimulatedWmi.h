#pragma once
// The management service of the simulated notebook: its wireless adapter
// (Win32_NetworkAdapter and Win32_NetworkAdapterConfiguration, one row each
// as network.ini describes it, none with "wireless=none") and its volumes
// (Win32_Volume, one row per name below its "disk/by-label" folder, written
// as udev writes them). Every other class is answered by the Linux machine
// the notebook runs on, so that its disks are those of that machine.

#include "platform/Wmi.h"

namespace platform {

class SimulatedWmiLocator : public IWmiLocator {
public:
    explicit SimulatedWmiLocator(const wxString& folder);

    long ConnectServer(const wxString& nameSpace, std::unique_ptr<IWmiServices>& services) override;

private:
    wxString folder_;
};

}  // namespace platform
