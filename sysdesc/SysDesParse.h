#pragma once
// Reading the outside system-information report.
//
// The report's layout changes from one version of the outside library to the
// next, so every report is read through this one interface and each known
// report version has its own implementation (SysDesParsers.h). The versions
// form one chain of classes, each overriding only what moved in its report.
//
// A parser reads the holder's document at every query and keeps no answers.
// Text lists are caller-owned: operations append to them and never clear them.

#include "core/Xml2Document.h"

#include <wx/arrstr.h>

// The XPath expressions that a report version reads, named after what they
// find. Each version's Init changes some of them; an empty expression finds
// nothing.
struct SysDesExpressions {
    wxString hardwareSection;
    wxString softwareSection;
    wxString networkSection;
    wxString additional;
    wxString summaryPage;
    wxString cpuPage;
    wxString biosPage;
    wxString batteryPage;
    wxString batteryLifeItem;
    wxString powerPolicyPage;
    wxString activePolicyItem;
    wxString sleepItem;
    wxString displayOffItem;
    wxString physicalMemoryItem;
    wxString memoryCapacityItems;
    wxString cpuCountItem;
    wxString coreCountItems;
    wxString logicalProcessorsItem;
    wxString physicalProcessorsItem;
    wxString cpuNameItems;
    wxString cpuClockItems;
    wxString coreSpeedItems;
    wxString diskNodes;
    wxString diskNameAttribute;
    wxString writeCacheElements;
    wxString cacheProtectionElements;
    wxString graphicsElement;
    wxString videoPage;
    wxString displayAdapterItems;
    wxString resolutionItem;
    wxString monitorModelItem;
    wxString displaySizeItem;
    wxString brightnessItem;
    wxString videoCaptureElement;
    wxString osPage;
    wxString osNameItem;
    wxString kernelItem;
    wxString languageItem;
    wxString motherboardPage;
    wxString manufacturerItem;
    wxString modelItem;
    wxString networkItems;
    wxString virtualMemoryItem;
    wxString visualEffectsElement;
    wxString desktopCompositionElement;
    wxString masterVolumeItem;
    wxString brightnessOnBattery;
    wxString dimmedBrightnessOnBattery;
    wxString dimAfterOnBattery;
    wxString tamperElement;
    wxString defenderElement;
};

class SysDesParse {
public:
    explicit SysDesParse(Xml2Document& document) : document_(document) {}
    virtual ~SysDesParse() = default;
    SysDesParse(const SysDesParse&) = delete;
    SysDesParse& operator=(const SysDesParse&) = delete;

    virtual bool HasBattery() = 0;
    // The browser's test for a battery.
    virtual bool HasBatteryLifePercent() = 0;
    // Capacities in mWh; 0 when not found.
    virtual int GetDesignedCapacity(int battery) = 0;
    virtual int GetFullChargedCapacity(int battery) = 0;
    // One text per battery: manufacturer, name and unique id.
    virtual bool GetBatteryIdentities(wxArrayString& identities) = 0;
    virtual bool HasPowerPolicy() = 0;
    // Time-outs of the active policy on external power, in seconds; -1 when absent.
    virtual int GetSleepAfter() = 0;
    virtual int GetDisplayOffAfter() = 0;
    virtual wxString GetPowerPolicyName() = 0;
    virtual int GetPhysicalMemory() = 0;
    // The memory modules' capacities added up, in MB; -1 when absent.
    virtual int GetMemoryCapacity() = 0;
    virtual bool HasCpuCount() = 0;
    virtual int GetCoreCount() = 0;
    virtual int GetLogicalProcessorCount() = 0;
    virtual int GetPhysicalProcessorCount() = 0;
    virtual wxString GetCpuName() = 0;
    virtual wxString GetCpuClock() = 0;
    virtual bool HasMotherboard() = 0;
    virtual wxString GetMotherboardManufacturer() = 0;
    virtual wxString GetMotherboardModel() = 0;
    virtual bool HasStorage() = 0;
    virtual int GetDiskCount() = 0;
    // Size and model of each non-removable disk.
    virtual bool GetDisks(wxArrayString& disks) = 0;
    virtual bool GetSsdDriveLetters(wxArrayString& letters) = 0;
    virtual wxString GetWriteCacheSetting(int disk) = 0;
    virtual wxString GetCachePowerProtected(int disk) = 0;
    virtual bool HasGraphics() = 0;
    virtual bool HasDiscreteAdapter() = 0;
    virtual bool HasIntegratedAdapter() = 0;
    virtual int GetDedicatedVideoMemory() = 0;
    virtual int GetReserved() = 0;
    virtual bool GetDisplayAdapters(wxArrayString& adapters) = 0;
    virtual bool GetDisplayDriverVersions(wxArrayString& versions) = 0;
    virtual bool HasHDVideoCapture() = 0;
    virtual bool HasOperatingSystem() = 0;
    virtual wxString GetOsName() = 0;
    virtual wxString GetKernelVersion() = 0;
    virtual wxString GetOsLanguage() = 0;
    virtual wxString GetCurrentResolution() = 0;
    virtual wxString GetDisplaySize() = 0;
    virtual wxString GetBrightness() = 0;
    virtual wxString GetMonitorModel() = 0;
    virtual wxString GetBrightnessOnBattery() = 0;
    virtual wxString GetDimmedBrightnessOnBattery() = 0;
    virtual wxString GetDimAfterOnBattery() = 0;
    virtual bool HasBios() = 0;
    virtual wxString GetBiosInfo() = 0;
    // One name and one IPv4 address (or "Disabled") per adapter, at equal positions.
    virtual bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) = 0;
    virtual wxString GetVirtualMemory() = 0;
    virtual wxString GetVisualEffects() = 0;
    virtual wxString GetDesktopComposition() = 0;
    virtual bool HasMasterVolume() = 0;
    virtual int GetMasterVolume() = 0;
    virtual wxString GetTamperProtection() = 0;
    virtual wxString GetWindowsDefender() = 0;
    // Builds the "graphics" element of "additional" from the report, for a
    // machine whose adapters could not be read directly.
    virtual void BuildGraphicsNode() = 0;
    // Sets the expressions of the version.
    virtual void Init() = 0;

protected:
    Xml2Document& document_;
    SysDesExpressions x_;
};
