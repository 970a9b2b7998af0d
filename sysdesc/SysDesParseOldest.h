#pragma once
// The parser of the oldest report version ("SIW 1.0.20091002"), also used for
// a report with an empty or unknown title. Every later version derives from
// it, so this is the full rule book of the interface.

#include "sysdesc/SysDesParse.h"

class SysDesParseSIW_2009_10_02 : public SysDesParse {
public:
    explicit SysDesParseSIW_2009_10_02(Xml2Document& document);

    bool HasBattery() override;
    bool HasBatteryLifePercent() override;
    int GetDesignedCapacity(int battery) override;
    int GetFullChargedCapacity(int battery) override;
    bool GetBatteryIdentities(wxArrayString& identities) override;
    bool HasPowerPolicy() override;
    int GetSleepAfter() override;
    int GetDisplayOffAfter() override;
    wxString GetPowerPolicyName() override;
    int GetPhysicalMemory() override;
    int GetMemoryCapacity() override;
    bool HasCpuCount() override;
    int GetCoreCount() override;
    int GetLogicalProcessorCount() override;
    int GetPhysicalProcessorCount() override;
    wxString GetCpuName() override;
    wxString GetCpuClock() override;
    bool HasMotherboard() override;
    wxString GetMotherboardManufacturer() override;
    wxString GetMotherboardModel() override;
    bool HasStorage() override;
    int GetDiskCount() override;
    bool GetDisks(wxArrayString& disks) override;
    bool GetSsdDriveLetters(wxArrayString& letters) override;
    wxString GetWriteCacheSetting(int disk) override;
    wxString GetCachePowerProtected(int disk) override;
    bool HasGraphics() override;
    bool HasDiscreteAdapter() override;
    bool HasIntegratedAdapter() override;
    int GetDedicatedVideoMemory() override;
    int GetReserved() override { return -1; }
    bool GetDisplayAdapters(wxArrayString& adapters) override;
    bool GetDisplayDriverVersions(wxArrayString& versions) override { return true; }
    bool HasHDVideoCapture() override;
    bool HasOperatingSystem() override;
    wxString GetOsName() override;
    wxString GetKernelVersion() override;
    wxString GetOsLanguage() override;
    wxString GetCurrentResolution() override;
    wxString GetDisplaySize() override { return kUnknown; }
    wxString GetBrightness() override { return kUnknown; }
    wxString GetMonitorModel() override { return kUnknown; }
    wxString GetBrightnessOnBattery() override { return kUnknown; }
    wxString GetDimmedBrightnessOnBattery() override { return kUnknown; }
    wxString GetDimAfterOnBattery() override { return kUnknown; }
    bool HasBios() override;
    wxString GetBiosInfo() override;
    bool GetNetworkAdapters(wxArrayString&, wxArrayString&) override { return false; }
    wxString GetVirtualMemory() override;
    wxString GetVisualEffects() override;
    wxString GetDesktopComposition() override;
    bool HasMasterVolume() override { return false; }
    int GetMasterVolume() override { return -1; }
    wxString GetTamperProtection() override { return kUnknown; }
    wxString GetWindowsDefender() override { return kUnknown; }
    void BuildGraphicsNode() override;
    void Init() override;

    // A processor count written as digits or as an English word ("zero" to
    // "twelve", the latter in the report's spelling "tweleve"); -1 otherwise.
    static int CountFromText(const wxString& part);

protected:
    static constexpr const char* kUnknown = "Unknown";

    // The items below the power-policy page and the OS page, rebuilt by the
    // versions that move those pages.
    void BuildPowerPolicyItems();
    void BuildOsItems();

    // Queries that find nothing at an empty expression.
    Xml2Node Select(const wxString& expression) const;
    Xml2NodeList SelectAll(const wxString& expression) const;
    Xml2Node Relative(const Xml2Node& context, const wxString& expression) const;
    bool Exists(const wxString& expression) const { return Select(expression).IsValid(); }
    // The "Value" of the node at the expression; empty text when absent.
    wxString ValueAt(const wxString& expression) const;
    static wxString ValueOf(const Xml2Node& node) { return node.GetAttribute("Value"); }

    // A battery item's manufacturer, name and unique id, each after a blank.
    wxString BatteryIdentity(const Xml2Node& item) const;
    // Appends a "graphics" element to "additional"; invalid when there is none.
    Xml2Node AppendGraphicsElement();
    static void AppendGraphicsItem(Xml2Node& graphics, const wxString& description, const wxString& discrete,
                                   const wxString& video, const wxString& system, const wxString& shared);

private:
    int Capacity(int battery, const wxString& property, const char* message) const;
    int Timeout(const wxString& expression, const wxString& prefix) const;
    int CountBefore(const wxString& marker) const;
    // The disks that are named "Disk <n>" and not removable.
    Xml2NodeList FixedDisks() const;
    wxString DiskPolicy(const wxString& expression, int disk) const;
    // The first child of the graphics element whose "Discrete" says `value`.
    bool HasAdapterOfKind(const wxString& value) const;
};
