/*
 * Gives a fixed "nothing known" answer to each query: false for every presence check and list, 0
 * for counts, sizes and timeouts, -1 for the reserved value and the master volume, and "Unknown"
 * for every text. No method reads the document or fills an array it is given, so a caller's array
 * comes back as it was passed in.
 */
#pragma once
// The parser of a document without a report: every query answers "nothing
// known", and the expressions stay empty.

#include "sysdesc/SysDesParse.h"

class SysDesParseSIW_NULL : public SysDesParse {
public:
    using SysDesParse::SysDesParse;

    bool HasBattery() override { return false; }
    bool HasBatteryLifePercent() override { return false; }
    // The battery index is ignored; any index gives 0.
    int GetDesignedCapacity(int) override { return 0; }
    int GetFullChargedCapacity(int) override { return 0; }
    bool GetBatteryIdentities(wxArrayString&) override { return false; }
    bool HasPowerPolicy() override { return false; }
    int GetSleepAfter() override { return 0; }
    int GetDisplayOffAfter() override { return 0; }
    wxString GetPowerPolicyName() override { return kUnknown; }
    int GetPhysicalMemory() override { return 0; }
    int GetMemoryCapacity() override { return 0; }
    bool HasCpuCount() override { return false; }
    int GetCoreCount() override { return 0; }
    int GetLogicalProcessorCount() override { return 0; }
    int GetPhysicalProcessorCount() override { return 0; }
    wxString GetCpuName() override { return kUnknown; }
    wxString GetCpuClock() override { return kUnknown; }
    bool HasMotherboard() override { return false; }
    wxString GetMotherboardManufacturer() override { return kUnknown; }
    wxString GetMotherboardModel() override { return kUnknown; }
    bool HasStorage() override { return false; }
    int GetDiskCount() override { return 0; }
    bool GetDisks(wxArrayString&) override { return false; }
    bool GetSsdDriveLetters(wxArrayString&) override { return false; }
    wxString GetWriteCacheSetting(int) override { return kUnknown; }
    wxString GetCachePowerProtected(int) override { return kUnknown; }
    bool HasGraphics() override { return false; }
    bool HasDiscreteAdapter() override { return false; }
    bool HasIntegratedAdapter() override { return false; }
    int GetDedicatedVideoMemory() override { return 0; }
    // Unlike most numeric queries here, which answer 0, this one and GetMasterVolume answer -1.
    int GetReserved() override { return -1; }
    bool GetDisplayAdapters(wxArrayString&) override { return false; }
    bool GetDisplayDriverVersions(wxArrayString&) override { return false; }
    bool HasHDVideoCapture() override { return false; }
    bool HasOperatingSystem() override { return false; }
    wxString GetOsName() override { return kUnknown; }
    wxString GetKernelVersion() override { return kUnknown; }
    wxString GetOsLanguage() override { return kUnknown; }
    wxString GetCurrentResolution() override { return kUnknown; }
    wxString GetDisplaySize() override { return kUnknown; }
    wxString GetBrightness() override { return kUnknown; }
    wxString GetMonitorModel() override { return kUnknown; }
    wxString GetBrightnessOnBattery() override { return kUnknown; }
    wxString GetDimmedBrightnessOnBattery() override { return kUnknown; }
    wxString GetDimAfterOnBattery() override { return kUnknown; }
    bool HasBios() override { return false; }
    wxString GetBiosInfo() override { return kUnknown; }
    // Neither array is touched; the false result alone tells the caller that no adapter is known.
    bool GetNetworkAdapters(wxArrayString&, wxArrayString&) override { return false; }
    wxString GetVirtualMemory() override { return kUnknown; }
    wxString GetVisualEffects() override { return kUnknown; }
    wxString GetDesktopComposition() override { return kUnknown; }
    bool HasMasterVolume() override { return false; }
    int GetMasterVolume() override { return -1; }
    wxString GetTamperProtection() override { return kUnknown; }
    wxString GetWindowsDefender() override { return kUnknown; }
    // Leaves the document unchanged; no graphics element is appended.
    void BuildGraphicsNode() override {}
    // Sets no expressions, so nothing is ever selected.
    void Init() override {}

private:
    // Each text query builds a fresh wxString from this literal when it returns.
    static constexpr const char* kUnknown = "Unknown";
};
