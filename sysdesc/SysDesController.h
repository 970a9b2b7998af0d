#pragma once
// The system description of the machine under test: one "sysinfo" document
// holding the outside system-information report ("report") and the facts the
// system collects itself ("additional"), with the report parser chosen for
// the report's version.
//
// A holder is collected once by the harness (QuerySysDesc, on a worker
// thread) and travels as text; the controller and the result browser rebuild
// one from the stored node and query it.

#include "core/Xml2Document.h"
#include "sysdesc/SysDesParse.h"

#include <memory>

class SysDesController {
public:
    // An empty holder: no document, no parser.
    SysDesController();
    // A holder over a copy of a "sysinfo" element (the caller keeps the node);
    // it always has a parser.
    explicit SysDesController(const Xml2Node& sysinfo);
    ~SysDesController();
    SysDesController(const SysDesController&) = delete;
    SysDesController& operator=(const SysDesController&) = delete;

    // Where the collection finds the outside library, writes the copy of the
    // last report and reads the device tree. The defaults are the library
    // "%BENCHMARK_DIR%/bin/libsiw.so", the copy "%BENCHMARK_DIR%/bin/test.xml"
    // and the root "/".
    void SetLibraryPath(const wxString& path) { libraryPath_ = path; }
    void SetReportCopyPath(const wxString& path) { reportCopyPath_ = path; }
    void SetSystemRoot(const wxString& root) { systemRoot_ = root; }

    // Collects the document into an empty holder; without the library the
    // document is an empty "sysinfo". On the simulated notebook either ends
    // with the element "SimulatedMachine". False, the holder unchanged, when
    // the library cannot be used or its report is not valid.
    bool QuerySysDesc(bool useSiw);
    // Appends "additional" and the facts of each collector.
    void AddAdditional();
    void CreateParser();
    int GetParserIndex() const;
    wxString GetReportTitle() const { return reportTitle_; }

    // The whole document, indented; empty without a valid document.
    wxString ToString() const;
    // Whether the description is of the simulated notebook.
    bool IsSimulatedMachine() const;

    bool HasBatteryLifePercent();
    int GetDesignedCapacity(int battery);
    int GetFullChargedCapacity(int battery);
    bool GetBatteryIdentities(wxArrayString& identities);
    wxString GetPowerPolicyName();
    int GetMemoryCapacity();
    wxString GetCpuName();
    wxString GetCpuClock();
    wxString GetMotherboardModel();
    bool GetDisks(wxArrayString& disks);
    wxString GetWriteCacheSetting(int disk);
    wxString GetCachePowerProtected(int disk);
    bool GetDisplayAdapters(wxArrayString& adapters);
    bool GetDisplayDriverVersions(wxArrayString& versions);
    wxString GetOsName();
    wxString GetKernelVersion();
    wxString GetCurrentResolution();
    wxString GetDisplaySize();
    wxString GetMonitorModel();
    wxString GetBrightnessOnBattery();
    wxString GetDimmedBrightnessOnBattery();
    wxString GetDimAfterOnBattery();
    wxString GetBiosInfo();
    bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses);
    wxString GetVirtualMemory();
    wxString GetVisualEffects();
    wxString GetDesktopComposition();
    wxString GetTamperProtection();
    wxString GetWindowsDefender();

private:
    // The report text of the outside library; false when it cannot be used.
    bool ReadReport(wxString& report) const;
    bool HasValidDocument() const { return document_ && document_->IsOk(); }
    // The chosen parser, or the null parser when there is none.
    SysDesParse& Parser();
    // The "additional" element, invalid when there is none.
    Xml2Node Additional() const;
    void MarkSimulatedMachine();

    void AddGraphics();
    void AddHDVideoCapture();
    void AddKeyboard();
    void AddDirectX();
    void AddDotNet();
    void AddVisualEffects();
    void AddProcessorScheduling();
    void AddDiskDrivePolicies();
    void AddInternetProxy();
    void AddTamperProtection();
    void AddWindowsDefender();

    std::unique_ptr<Xml2Document> document_;
    wxString additionalPath_ = "/sysinfo/additional";
    wxString reportPath_ = "/sysinfo/report";
    wxString reportTitle_;
    std::unique_ptr<SysDesParse> parser_;

    wxString libraryPath_;
    wxString reportCopyPath_;
    wxString systemRoot_ = "/";
};
