/*
 * Answers each query it overrides with nothing: empty text, -1 for the numeric queries, and false
 * for the queries that fill lists or say whether something exists.
 */
#pragma once
// The tested system's description as the report asks for it, while the
// browser has no reader of the description stored in a result file: every
// value is unknown, so the report shows the calibration system beside empty
// entries.

#include "browser/report/SystemQueries.h"

// Holds no state, so one instance gives the same answer for any index or array passed to it.
class UnknownSystem : public SystemQueries {
public:
    wxString GetBiosInfo() override { return wxString(); }
    wxString GetMotherboardModel() override { return wxString(); }
    wxString GetCpuName() override { return wxString(); }
    wxString GetCpuClock() override { return wxString(); }
    // The numeric queries return -1, a value no real capacity takes, rather than 0.
    int GetMemoryCapacity() override { return -1; }
    wxString GetMonitorModel() override { return wxString(); }
    wxString GetDisplaySize() override { return wxString(); }
    wxString GetCurrentResolution() override { return wxString(); }
    wxString GetBrightnessOnBattery() override { return wxString(); }
    wxString GetDimmedBrightnessOnBattery() override { return wxString(); }
    wxString GetDimAfterOnBattery() override { return wxString(); }
    bool HasBatteryLifePercent() override { return false; }
    // The list-filling queries leave the given arrays as they are and return false.
    bool GetBatteryIdentities(wxArrayString&) override { return false; }
    // The capacities are -1 whatever index is passed.
    int GetDesignedCapacity(int) override { return -1; }
    int GetFullChargedCapacity(int) override { return -1; }
    bool GetDisks(wxArrayString&) override { return false; }
    // Per-disk settings come back empty for any index, which agrees with GetDisks reporting no
    // disks.
    wxString GetWriteCacheSetting(int) override { return wxString(); }
    wxString GetCachePowerProtected(int) override { return wxString(); }
    bool GetDisplayAdapters(wxArrayString&) override { return false; }
    bool GetDisplayDriverVersions(wxArrayString&) override { return false; }
    // Both arrays passed to the network query stay untouched.
    bool GetNetworkAdapters(wxArrayString&, wxArrayString&) override { return false; }
    wxString GetOsName() override { return wxString(); }
    wxString GetKernelVersion() override { return wxString(); }
    wxString GetVirtualMemory() override { return wxString(); }
    wxString GetVisualEffects() override { return wxString(); }
    wxString GetDesktopComposition() override { return wxString(); }
    wxString GetPowerPolicyName() override { return wxString(); }
    wxString GetTamperProtection() override { return wxString(); }
    wxString GetWindowsDefender() override { return wxString(); }
};
