/*
 * Declares the questions the report asks about the tested system as pure virtual functions, so
 * report code depends only on this interface. SystemQueriesOf implements each of them by
 * forwarding to the same-named member of a Holder reference. This lets any class with matching
 * functions be used without deriving from SystemQueries. List queries fill the wxArrayString they
 * are given and return a bool; the report's callers read the filled arrays. The report passes
 * indices that count from 0 in the order of the matching list.
 */
#pragma once
// What the report asks of the tested system's description (the one stored in
// the shown result file). The browser answers through its system-description
// holder; SystemQueriesOf adapts any holder with these member functions.

#include <wx/arrstr.h>
#include <wx/string.h>

class SystemQueries {
public:
    // A virtual destructor lets an implementation be destroyed through a SystemQueries pointer.
    virtual ~SystemQueries() = default;

    virtual wxString GetBiosInfo() = 0;
    virtual wxString GetMotherboardModel() = 0;
    virtual wxString GetCpuName() = 0;
    virtual wxString GetCpuClock() = 0;
    // Megabytes; -1 when unknown.
    virtual int GetMemoryCapacity() = 0;
    virtual wxString GetMonitorModel() = 0;
    virtual wxString GetDisplaySize() = 0;
    virtual wxString GetCurrentResolution() = 0;
    // Percent numbers and seconds, as text.
    virtual wxString GetBrightnessOnBattery() = 0;
    virtual wxString GetDimmedBrightnessOnBattery() = 0;
    virtual wxString GetDimAfterOnBattery() = 0;
    // When this is false, the comparison table lists no batteries at all.
    virtual bool HasBatteryLifePercent() = 0;
    // Fills identities, and the report numbers its battery rows by their positions in it.
    virtual bool GetBatteryIdentities(wxArrayString& identities) = 0;
    // Milliwatt-hours of the battery with that index.
    virtual int GetDesignedCapacity(int battery) = 0;
    virtual int GetFullChargedCapacity(int battery) = 0;
    virtual bool GetDisks(wxArrayString& disks) = 0;
    // Disk indices are positions in the list that GetDisks fills.
    virtual wxString GetWriteCacheSetting(int disk) = 0;
    virtual wxString GetCachePowerProtected(int disk) = 0;
    virtual bool GetDisplayAdapters(wxArrayString& adapters) = 0;
    // The comparison table pairs versions with adapters by position and accepts a shorter list.
    virtual bool GetDisplayDriverVersions(wxArrayString& versions) = 0;
    // Names and addresses at equal positions.
    virtual bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) = 0;
    virtual wxString GetOsName() = 0;
    virtual wxString GetKernelVersion() = 0;
    virtual wxString GetVirtualMemory() = 0;
    // The comparison table shows an empty result here, or from GetDesktopComposition, as Unknown.
    virtual wxString GetVisualEffects() = 0;
    virtual wxString GetDesktopComposition() = 0;
    virtual wxString GetPowerPolicyName() = 0;
    virtual wxString GetTamperProtection() = 0;
    virtual wxString GetWindowsDefender() = 0;
    // Whether the run was made on the simulated notebook.
    virtual bool IsSimulatedMachine() = 0;
};

// The queries answered by a holder object that has the same member functions.
template <class Holder>
class SystemQueriesOf : public SystemQueries {
public:
    // Stores a reference to the holder, so the holder must outlive this adapter. Marking the
    // constructor explicit stops a holder from converting to queries implicitly.
    explicit SystemQueriesOf(Holder& holder) : holder_(holder) {}

    // Each override passes its arguments through and returns the holder's result unchanged.
    wxString GetBiosInfo() override { return holder_.GetBiosInfo(); }
    wxString GetMotherboardModel() override { return holder_.GetMotherboardModel(); }
    wxString GetCpuName() override { return holder_.GetCpuName(); }
    wxString GetCpuClock() override { return holder_.GetCpuClock(); }
    int GetMemoryCapacity() override { return holder_.GetMemoryCapacity(); }
    wxString GetMonitorModel() override { return holder_.GetMonitorModel(); }
    wxString GetDisplaySize() override { return holder_.GetDisplaySize(); }
    wxString GetCurrentResolution() override { return holder_.GetCurrentResolution(); }
    wxString GetBrightnessOnBattery() override { return holder_.GetBrightnessOnBattery(); }
    wxString GetDimmedBrightnessOnBattery() override { return holder_.GetDimmedBrightnessOnBattery(); }
    wxString GetDimAfterOnBattery() override { return holder_.GetDimAfterOnBattery(); }
    bool HasBatteryLifePercent() override { return holder_.HasBatteryLifePercent(); }
    bool GetBatteryIdentities(wxArrayString& identities) override { return holder_.GetBatteryIdentities(identities); }
    int GetDesignedCapacity(int battery) override { return holder_.GetDesignedCapacity(battery); }
    int GetFullChargedCapacity(int battery) override { return holder_.GetFullChargedCapacity(battery); }
    bool GetDisks(wxArrayString& disks) override { return holder_.GetDisks(disks); }
    wxString GetWriteCacheSetting(int disk) override { return holder_.GetWriteCacheSetting(disk); }
    wxString GetCachePowerProtected(int disk) override { return holder_.GetCachePowerProtected(disk); }
    bool GetDisplayAdapters(wxArrayString& adapters) override { return holder_.GetDisplayAdapters(adapters); }
    bool GetDisplayDriverVersions(wxArrayString& versions) override
    {
        return holder_.GetDisplayDriverVersions(versions);
    }
    bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) override
    {
        return holder_.GetNetworkAdapters(names, addresses);
    }
    wxString GetOsName() override { return holder_.GetOsName(); }
    wxString GetKernelVersion() override { return holder_.GetKernelVersion(); }
    wxString GetVirtualMemory() override { return holder_.GetVirtualMemory(); }
    wxString GetVisualEffects() override { return holder_.GetVisualEffects(); }
    wxString GetDesktopComposition() override { return holder_.GetDesktopComposition(); }
    wxString GetPowerPolicyName() override { return holder_.GetPowerPolicyName(); }
    wxString GetTamperProtection() override { return holder_.GetTamperProtection(); }
    wxString GetWindowsDefender() override { return holder_.GetWindowsDefender(); }
    bool IsSimulatedMachine() override { return holder_.IsSimulatedMachine(); }

private:
    Holder& holder_;
};
