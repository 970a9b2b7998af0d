#include "controller/ControllerState.h"

#include "controller/ElementFields.h"
#include "controller/SignedFileLog.h"
#include "core/Utils.h"
#include "core/Xml2Document.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace {

constexpr const char* kRootName = "controllerstate";
constexpr const char* kSchemaFile = "CtrState.xsd";
constexpr const char* kDataPath = "/controllerstate/configdata";
constexpr const char* kGroupsPath = "/controllerstate/configdata/selectedgroups";
constexpr int kRealDecimals = 6;

}  // namespace

// Every value of the file, in file order, for either visitor of
// ElementFields.h. The selected groups and the timestamp are handled apart.
template <typename Data, typename Visitor>
static void VisitStateFields(Data& data, Visitor& visit)
{
    visit.Flag("debug", data.debug);
    visit.Flag("instrument", data.instrument);
    visit.Flag("verbose", data.verbose);
    visit.Flag("resume", data.resume);
    visit.Flag("noreboot", data.noReboot);
    visit.Int("noautoconfig", data.noAutoConfig);
    visit.Flag("exitapplication", data.exitApplication);
    visit.Flag("firstrun", data.firstRun);
    visit.Flag("nosysinfo", data.noSysInfo);
    visit.Flag("stopbenchmark", data.stopBenchmark);
    visit.Flag("conditioningrun", data.conditioningRun);
    visit.Flag("processidletask", data.processIdleTask);
    visit.Flag("completedrun", data.completedRun);
    visit.Flag("expecteddisconnect", data.expectedDisconnect);
    visit.Text("ipaddress", data.ipAddress);
    visit.Flag("local", data.local);
    visit.Int("iteration", data.iteration);
    visit.Int("currentiteration", data.currentIteration);
    visit.Text("projectname", data.projectName);
    visit.Text("screenresolution", data.screenResolution);
    visit.Text("resultsfilename", data.resultsFileName);
    visit.Int("totalscripts", data.totalScripts);
    visit.Int("scriptcount", data.scriptCount);
    visit.Int("rebootscriptcount", data.rebootScriptCount);
    visit.Int("retrycount", data.retryCount);
    visit.Int("retrymax", data.retryMax);
    visit.Int("retrywait", data.retryWait);
    visit.Int("errorcode", data.errorCode);
    visit.Int("timerstate", data.timerState);
    visit.Int("measureitemindex", data.measureItemIndex);
    visit.Time("timestamp", data.timestamp);
    visit.Text("benchmark", data.benchmark);
    visit.Flag("battery", data.battery);
    visit.Real("batterythreshold", data.batteryThreshold, kRealDecimals);
    visit.Time("starttimestamp", data.startTimestamp);
    visit.Time("endtimestamp", data.endTimestamp);
    visit.Int("batteryinterval", data.batteryInterval);
    visit.Text("batterypoints", data.batteryPoints);
    visit.Real("idlemult", data.idleMult, kRealDecimals);
    visit.Int("miniters", data.minIters);
}

ControllerState::ControllerState()
{
    GetDocument()->GetRoot().SetName(kRootName);
}

wxString ControllerState::GetStateFileName()
{
    return ExpandEnvVars("%BENCHMARK_DIR%/bin/ctrstate.xml");
}

wxString ControllerState::GetBackupStateFileName()
{
    return ExpandEnvVars("%BENCHMARK_DIR%/bin/ctrstate2.xml");
}

wxString ControllerState::GetOtherStateFileName(const wxString& fileName)
{
    return fileName == GetStateFileName() ? GetBackupStateFileName() : GetStateFileName();
}

bool ControllerState::Read(const wxString& fileName, bool verify)
{
    static const ReadFailureTexts texts = {
        "%s: State file %s does not exist",
        "%s: unable to read state file %s",
        "%s: failed to validate state file signature",
        "%s: failed to parse state file %s",
    };
    return ReportRead(ReadSigned(fileName, kRootName, wxString(), verify), texts, "ControllerState::Read",
                      fileName, true);
}

bool ControllerState::Parse()
{
    Xml2Document* document = GetDocument();
    if (!document)
        return false;
    // Nothing changes unless the whole file reads: a refused file leaves
    // the values of the last good one.
    Data parsed = m_data;
    ElementReader reader(*document, kDataPath);
    VisitStateFields(parsed, reader);
    const Xml2Node groups = document->SelectNode(kGroupsPath);
    if (!groups.IsValid()) {
        wxLogError("%s: Could not parse group list", "ControllerState::Parse");
        return false;
    }
    parsed.selectedGroups.clear();
    for (Xml2Node group = groups.GetFirstChild(); group.IsValid(); group = group.GetNext()) {
        if (group.IsElement())
            parsed.selectedGroups.Add(group.GetContent());
    }
    m_data = parsed;
    return true;
}

bool ControllerState::Serialize()
{
    const wxString where = "ControllerState::Serialize";
    Xml2Document& document = NewDocument();
    if (!StartSignedDocument(document, kRootName, kSchemaFile)) {
        wxLogVerbose("%s: invalid controller state root node", where);
        return false;
    }
    ElementWriter writer(document, kDataPath);
    VisitStateFields(m_data, writer);
    if (!writer.IsOk())
        return false;
    if (!document.CreateNode(kGroupsPath)) {
        wxLogVerbose("%s: failed to create selectedgroups node in state file", where);
        return false;
    }
    Xml2Node groups = document.SelectNode(kGroupsPath);
    if (!groups.IsValid()) {
        wxLogVerbose("%s: invalid selectedgroups node in state file", where);
        return false;
    }
    for (const wxString& id : m_data.selectedGroups) {
        if (!groups.AddChild("group", id).IsValid()) {
            wxLogVerbose("%s: invalid selectedgroups node in state file", where);
            return false;
        }
    }
    return true;
}

bool ControllerState::Save(const wxString& fileName)
{
    static const WriteFailureTexts texts = {
        "%s: failed to serailize state file %s",
        "%s: failed to sign state file %s",
        "%s: failed to save state file %s",
    };
    return ReportWrite(WriteSigned(fileName, wxString()), texts, "ControllerState::Save", fileName, true);
}

void ControllerState::Reset()
{
    Data fresh;
    fresh.debug = m_data.debug;
    fresh.instrument = m_data.instrument;
    fresh.verbose = m_data.verbose;
    fresh.noReboot = m_data.noReboot;
    fresh.noAutoConfig = m_data.noAutoConfig;
    fresh.exitApplication = m_data.exitApplication;
    fresh.noSysInfo = m_data.noSysInfo;
    fresh.ipAddress = m_data.ipAddress;
    fresh.local = m_data.local;
    fresh.retryMax = m_data.retryMax;
    fresh.retryWait = m_data.retryWait;
    fresh.benchmark = m_data.benchmark;
    fresh.battery = m_data.battery;
    fresh.batteryThreshold = m_data.batteryThreshold;
    fresh.batteryInterval = m_data.batteryInterval;
    fresh.idleMult = m_data.idleMult;
    fresh.minIters = m_data.minIters;
    // A reset run has no conditioning pass and no idle tasks until the
    // options of the next run set them again.
    fresh.conditioningRun = false;
    fresh.processIdleTask = false;
    m_data = fresh;
    m_response.reset();
    m_wirelessIpAddress.clear();
    m_errorMessage.clear();
    m_shutdownMessage.clear();
}

void ControllerState::AddBatteryPoint(const wxString& entry)
{
    if (!m_data.batteryPoints.empty())
        m_data.batteryPoints << ",";
    m_data.batteryPoints << entry;
}

void ControllerState::SetSelectedGroups(const GroupItemList& groups)
{
    m_data.selectedGroups.clear();
    for (const GroupItem* group : groups) {
        if (group && group->IsSelected())
            m_data.selectedGroups.Add(group->GetId());
    }
}

void ControllerState::ApplySelectedGroups(const GroupItemList& groups) const
{
    for (GroupItem* group : groups) {
        if (group)
            group->SetSelected(m_data.selectedGroups.Index(group->GetId(), true) != wxNOT_FOUND);
    }
}

wxString ControllerState::GetProjectFolderName() const
{
    return wxString::Format("%s-%s", m_data.projectName, m_data.timestamp.Format("%Y-%m-%d %H.%M"));
}

wxString ControllerState::GetProjectDir() const
{
    return wxString::Format("%s%s/", ExpandEnvVars("%BENCHMARK_DIR%/Results/"), GetProjectFolderName());
}

namespace {

bool EnsureDirectory(const wxString& path, const char* where)
{
    if (wxFileName::DirExists(path) || wxFileName::Mkdir(path, 0777))
        return true;
    wxLogError("%s: unable to create directory %s", where, path);
    return false;
}

}  // namespace

bool ControllerState::CreateTopResultsDir() const
{
    return EnsureDirectory(ExpandEnvVars("%BENCHMARK_DIR%/Results/"), "ControllerState::CreateTopResultsDir");
}

bool ControllerState::CreateProjectDir() const
{
    return CreateTopResultsDir() && EnsureDirectory(GetProjectDir(), "ControllerState::CreateProjectDir");
}
