/*
 * Builds and queries the machine's "sysinfo" document. QuerySysDesc loads an outside library,
 * calls its option setters and then its report function, parses the returned XML and copies it
 * under a fresh "sysinfo" root. After that it chooses a parser from the report's title, appends
 * the self-collected "additional" facts and marks a simulated notebook, in that order. The node
 * constructor instead copies a stored "sysinfo" element and chooses a parser the same way. Queries
 * forward to the chosen parser, and Parser() falls back on a shared null parser.
 */
#include "sysdesc/SysDesController.h"

#include "core/Utils.h"
#include "platform/OutsideLibrary.h"
#include "platform/Platform.h"
#include "sysdesc/SysDesParseNull.h"
#include "sysdesc/SysDesParsers.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <sched.h>

namespace {

// Prefix of every verbose log line of the collection.
const char* const kQuery = "SysDesController::QuerySysDesc";
// The element that tells a description of the simulated notebook.
const char* const kSimulatedMachine = "SimulatedMachine";

using GetInfoFunction = const char* (*)();
using SetOptionsFunction = void (*)(int);

// The outside library may move the process to other processors while it
// probes them; the collection puts the process back where it was.
class AffinityGuard {
public:
    // Saves the process's processor mask at construction. known_ stays false when the mask cannot
    // be read, and Restore then does nothing.
    AffinityGuard()
    {
        CPU_ZERO(&mask_);
        known_ = sched_getaffinity(0, sizeof mask_, &mask_) == 0;
    }
    void Restore() const
    {
        cpu_set_t now;
        CPU_ZERO(&now);
        // The mask is set again only when it was saved, the current mask can be read and the two
        // differ.
        if (known_ && sched_getaffinity(0, sizeof now, &now) == 0 && !CPU_EQUAL(&now, &mask_))
            sched_setaffinity(0, sizeof mask_, &mask_);
    }

private:
    cpu_set_t mask_;
    bool known_ = false;
};

}  // namespace

// The default paths are expanded once, here; the setters replace them afterwards.
SysDesController::SysDesController()
    : libraryPath_(ExpandEnvVars("%BENCHMARK_DIR%/bin/libsiw.so")),
      reportCopyPath_(ExpandEnvVars("%BENCHMARK_DIR%/bin/test.xml"))
{
}

SysDesController::SysDesController(const Xml2Node& sysinfo) : SysDesController()
{
    // xmlDocCopyNode with 1 copies the element recursively into the new document, so the holder
    // does not point into the caller's tree. A failed copy leaves the document without a root.
    document_ = std::make_unique<Xml2Document>();
    document_->SetVersion("1.0");
    if (sysinfo.IsValid()) {
        const xmlNodePtr copy = xmlDocCopyNode(sysinfo.GetRaw(), document_->GetRaw(), 1);
        if (copy)
            document_->SetRoot(Xml2Node(copy));
    }
    // A parser is always created here: without a report node CreateParser picks the null parser.
    CreateParser();
}

SysDesController::~SysDesController() = default;

bool SysDesController::ReadReport(wxString& report) const
{
    const platform::OutsideLibrary library(libraryPath_);
    if (!library.IsLoaded()) {
        wxLogVerbose("%s: failed to load system description library", kQuery);
        return false;
    }
    const struct {
        const char* name;
        const char* what;
    } exports[] = {{"GetInfoA", "main"},
                   {"SetSoftwareOptions", "software"},
                   {"SetHardwareOptions", "hardware"},
                   {"SetNetworkOptions", "network"}};
    // All four exports must resolve before any is called. found[0] is the report function and
    // found[1] to found[3] are the setters, in the order of the table.
    void* found[4] = {};
    for (int i = 0; i < 4; ++i) {
        found[i] = library.Find(exports[i].name);
        if (!found[i]) {
            wxLogVerbose("%s: failed to get the %s symbol from the system description library", kQuery,
                         exports[i].what);
            return false;
        }
    }
    // The option setters run before the report function, with these fixed values passed as they
    // stand.
    reinterpret_cast<SetOptionsFunction>(found[1])(4095);
    reinterpret_cast<SetOptionsFunction>(found[2])(18431);
    reinterpret_cast<SetOptionsFunction>(found[3])(7);
    const char* text = reinterpret_cast<GetInfoFunction>(found[0])();
    // A null report gives an empty text but still counts as a successful read.
    report = text ? platform::OutsideLibrary::TextFrom(text) : wxString();
    return true;
}

bool SysDesController::QuerySysDesc(bool useSiw)
{
    // Without the library the document is a bare "sysinfo" root, and no parser is chosen here.
    if (!useSiw) {
        document_ = std::make_unique<Xml2Document>();
        document_->SetRoot(Xml2Node(*document_, "sysinfo"));
        MarkSimulatedMachine();
        wxLogVerbose("%s: system description complete (empty)", kQuery);
        return true;
    }
    // Saves the processor mask before the library runs, so that it can be put back after the
    // collection.
    const AffinityGuard affinity;
    wxString text;
    // Each failure returns before document_ is replaced, leaving the holder as it was.
    if (!ReadReport(text))
        return false;
    Xml2Document report;
    if (!report.LoadFromString(text, true)) {
        wxLogVerbose("%s: system description returned invalid results", kQuery);
        return false;
    }
    // A copy of the last report for whoever looks into the machine afterwards;
    // the collection does not depend on it.
    report.Save(reportCopyPath_);

    document_ = std::make_unique<Xml2Document>();
    document_->SetRoot(Xml2Node(*document_, "sysinfo"));
    // The whole report is copied under the new root, where CreateParser looks for it at
    // reportPath_.
    document_->GetRoot().AddCopy(report.GetRoot());
    // The parser must be chosen before AddAdditional, because its graphics collector can fall back
    // on the parser to build the graphics element from the report.
    CreateParser();
    AddAdditional();
    MarkSimulatedMachine();
    wxLogVerbose("%s: system description complete", kQuery);
    affinity.Restore();
    return true;
}

void SysDesController::CreateParser()
{
    // The title is cleared first, so a holder without a report has no title. Without a document
    // the previous parser is kept.
    reportTitle_.clear();
    if (!document_)
        return;
    Xml2Node report;
    if (document_ && document_->GetRoot().IsValid())
        report = document_->SelectNode(reportPath_);
    // A document with no report node gets the null parser.
    if (!report.IsValid()) {
        parser_ = std::make_unique<SysDesParseSIW_NULL>(*document_);
        return;
    }
    reportTitle_ = report.GetAttribute("Title");
    // The Title attribute picks the parser version through the title's index.
    parser_ = sysdesparsers::Create(GetParserIndex(), *document_);
}

// The simulated notebook reports whatever its folder says, administrator and
// battery included: a result made on it must never pass for a notebook's.
void SysDesController::MarkSimulatedMachine()
{
    // The mark is added whenever the simulated-machine folder is set, after the other children.
    // IsSimulatedMachine finds it by path.
    if (!platform::SimulatedMachineFolder().empty())
        document_->GetRoot().AddChild(kSimulatedMachine, "simulated notebook");
}

bool SysDesController::IsSimulatedMachine() const
{
    return HasValidDocument() && document_->SelectNode(wxString("/sysinfo/") + kSimulatedMachine).IsValid();
}

int SysDesController::GetParserIndex() const { return sysdesparsers::IndexOfTitle(reportTitle_); }

wxString SysDesController::ToString() const { return HasValidDocument() ? document_->ToString(true) : wxString(); }

SysDesParse& SysDesController::Parser()
{
    // Function-local statics give the null parser a document of its own that lives as long as the
    // program. Every holder without a parser shares it.
    static Xml2Document none;
    static SysDesParseSIW_NULL nullParser(none);
    return parser_ ? *parser_ : nullParser;
}

Xml2Node SysDesController::Additional() const
{
    return HasValidDocument() ? document_->SelectNode(additionalPath_) : Xml2Node();
}

// Queries that look at the document first answer "nothing known" without one.
bool SysDesController::HasBatteryLifePercent() { return HasValidDocument() && Parser().HasBatteryLifePercent(); }
int SysDesController::GetMemoryCapacity() { return HasValidDocument() ? Parser().GetMemoryCapacity() : -1; }

// Each generated query returns the fallback instead of asking the parser when there is no valid
// document: empty text for most, "Unknown" for the two security queries.
#define TW_TEXT_QUERY(name, fallback)                                             \
    wxString SysDesController::name()                                           \
    {                                                                           \
        return HasValidDocument() ? Parser().name() : wxString(fallback);        \
    }
TW_TEXT_QUERY(GetCpuClock, "")
TW_TEXT_QUERY(GetOsName, "")
TW_TEXT_QUERY(GetKernelVersion, "")
TW_TEXT_QUERY(GetCurrentResolution, "")
TW_TEXT_QUERY(GetDisplaySize, "")
TW_TEXT_QUERY(GetMonitorModel, "")
TW_TEXT_QUERY(GetBrightnessOnBattery, "")
TW_TEXT_QUERY(GetDimmedBrightnessOnBattery, "")
TW_TEXT_QUERY(GetDimAfterOnBattery, "")
TW_TEXT_QUERY(GetBiosInfo, "")
TW_TEXT_QUERY(GetVirtualMemory, "")
TW_TEXT_QUERY(GetVisualEffects, "")
TW_TEXT_QUERY(GetDesktopComposition, "")
TW_TEXT_QUERY(GetTamperProtection, "Unknown")
TW_TEXT_QUERY(GetWindowsDefender, "Unknown")
#undef TW_TEXT_QUERY

int SysDesController::GetDesignedCapacity(int battery) { return Parser().GetDesignedCapacity(battery); }
// These forwarders skip the document check and rely on Parser() falling back on the null parser.
int SysDesController::GetFullChargedCapacity(int battery) { return Parser().GetFullChargedCapacity(battery); }
bool SysDesController::GetBatteryIdentities(wxArrayString& identities) { return Parser().GetBatteryIdentities(identities); }
wxString SysDesController::GetPowerPolicyName() { return Parser().GetPowerPolicyName(); }
wxString SysDesController::GetCpuName() { return Parser().GetCpuName(); }
wxString SysDesController::GetMotherboardModel() { return Parser().GetMotherboardModel(); }
bool SysDesController::GetDisks(wxArrayString& disks) { return Parser().GetDisks(disks); }
wxString SysDesController::GetWriteCacheSetting(int disk) { return Parser().GetWriteCacheSetting(disk); }
wxString SysDesController::GetCachePowerProtected(int disk) { return Parser().GetCachePowerProtected(disk); }
bool SysDesController::GetDisplayAdapters(wxArrayString& adapters) { return Parser().GetDisplayAdapters(adapters); }

bool SysDesController::GetDisplayDriverVersions(wxArrayString& versions)
{
    return Parser().GetDisplayDriverVersions(versions);
}

bool SysDesController::GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses)
{
    return Parser().GetNetworkAdapters(names, addresses);
}
