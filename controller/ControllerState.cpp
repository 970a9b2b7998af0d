/*
 * Reads and writes the controller's signed state file, keeping the battery readings in a separate
 * readings file beside it that the state file names and partly covers (record count, digest,
 * reading count). One field list, VisitStateFields, drives both Parse (through ElementReader) and
 * Serialize (through ElementWriter), so element names and order cannot drift apart. Read records
 * the folder and verify flag before the signed read so that ReadReadings can find and check the
 * readings file. On saving, StoreReadings runs before the signed write, so the state written
 * always names a readings file that already holds its readings. m_savedPoints, m_pointsReplaced
 * and m_replacedReadings link Parse, StoreReadings, NeedsNewReadingsFile and Save.
 */
#include "controller/ControllerState.h"

#include "controller/ElementFields.h"
#include "controller/KeptReadings.h"
#include "controller/SignedFileLog.h"
#include "core/Utils.h"
#include "core/Xml2Document.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/filefn.h>
#include <wx/time.h>
#include <wx/log.h>

#include <algorithm>

namespace {

constexpr const char* kRootName = "controllerstate";
constexpr const char* kSchemaFile = "CtrState.xsd";
// Parent element of every visited field; the selected groups sit one level below it.
constexpr const char* kDataPath = "/controllerstate/configdata";
constexpr const char* kGroupsPath = "/controllerstate/configdata/selectedgroups";
// Decimal places for real values on writing; ElementReader::Real ignores this count.
constexpr int kRealDecimals = 6;
// Beside the state files; the state file names it. Each run's (and each
// replacement of the readings) gets a file of its own, so that a state file
// never loses its readings before the one replacing it is saved.
constexpr const char* kReadingsPrefix = "ctrreadings-";
constexpr const char* kReadingsSuffix = ".txt";

}  // namespace

// Every value of the file, in file order, for either visitor of
// ElementFields.h. The selected groups and the readings are handled apart.
template <typename Data, typename Visitor>
static void VisitStateFields(Data& data, Visitor& visit)
{
    // The visit order sets the element order in the written file, and a field added here is both
    // read and written.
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
    visit.Text("restartfrom", data.restartFrom);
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
    // The readings list itself is never visited: the state file holds only the readings file's
    // bare name and how much of it this state covers.
    visit.Text("batteryreadings", data.readingsFile);
    visit.Int("batteryrecords", data.readingsRecords);
    visit.Text("batterydigest", data.readingsDigest);
    visit.Int("batterycount", data.readingsCount);
    visit.Int("batterylost", data.readingsLost);
    visit.Real("idlemult", data.idleMult, kRealDecimals);
    visit.Int("miniters", data.minIters);
}

ControllerState::ControllerState()
{
    // The root name must match the one Read passes to ReadSigned and Serialize passes to
    // StartSignedDocument.
    GetDocument()->GetRoot().SetName(kRootName);
}

wxString ControllerState::GetStateFileName()
{
    // The environment variable is expanded on each call, so a changed BENCHMARK_DIR takes effect
    // at once.
    return ExpandEnvVars("%BENCHMARK_DIR%/bin/ctrstate.xml");
}

wxString ControllerState::GetBackupStateFileName()
{
    return ExpandEnvVars("%BENCHMARK_DIR%/bin/ctrstate2.xml");
}

wxArrayString ControllerState::GetReadingsFileNames()
{
    wxArrayString files;
    // The pattern is "ctrreadings-*.txt"; wxDIR_FILES alone lists plain files in this folder, not
    // in subfolders, and a missing folder gives an empty list.
    const wxString folder = ExpandEnvVars("%BENCHMARK_DIR%/bin");
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &files, wxString(kReadingsPrefix) + "*" + kReadingsSuffix, wxDIR_FILES);
    return files;
}

wxString ControllerState::GetNewestReadingsFileName()
{
    wxString newest;
    unsigned long long newestStamp = 0;
    for (const wxString& path : GetReadingsFileNames()) {
        // The stamp is the base name after the prefix, e.g. "12" for "ctrreadings-12.txt".
        const wxString stamp = wxFileName(path).GetName().Mid(wxStrlen(kReadingsPrefix));
        unsigned long long value = 0;
        // The digit check rejects signs and spaces that ToULongLong could accept; names such as
        // "ctrreadings-12a.txt" are skipped.
        if (stamp.empty() || stamp.find_first_not_of("0123456789") != wxString::npos || !stamp.ToULongLong(&value))
            continue;
        // Stamps compare as numbers, not text: "ctrreadings-12.txt" beats "ctrreadings-9.txt". On
        // equal stamps, the first one listed stays.
        if (newest.empty() || value > newestStamp) {
            newest = path;
            newestStamp = value;
        }
    }
    return newest;
}

wxString ControllerState::GetOtherStateFileName(const wxString& fileName)
{
    // The match is exact string equality, so any other spelling of the main path yields the main
    // file again.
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
    // Both values are set before the read and stay set even when it fails; ReadReadings, called
    // from Parse, resolves and verifies the readings file with them.
    m_verify = verify;
    m_readFolder = ExpandFileName(fileName).GetPath();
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
    // Files of earlier versions keep the readings themselves.
    parsed.batteryPoints = document->GetNodeContent(wxString(kDataPath) + "/batterypoints");
    BatteryReadingsFile readings;
    // With no readings file named, the inline list is kept and no file is opened.
    if (!parsed.readingsFile.empty() && !ReadReadings(readings, parsed))
        return false;
    const Xml2Node groups = document->SelectNode(kGroupsPath);
    // A state without the group list is refused as a whole, which is why Serialize always creates
    // the node.
    if (!groups.IsValid()) {
        wxLogError("%s: Could not parse group list", "ControllerState::Parse");
        return false;
    }
    // The copy taken from m_data still holds the old groups, so they are cleared before the file's
    // are added.
    parsed.selectedGroups.clear();
    for (Xml2Node group = groups.GetFirstChild(); group.IsValid(); group = group.GetNext()) {
        // Only element children count; text and comment nodes between groups are skipped.
        if (group.IsElement())
            parsed.selectedGroups.Add(group.GetContent());
    }
    m_data = parsed;
    m_readings = readings;
    // With a readings file, its whole list is already on disk, so all of it counts as saved;
    // without one, nothing is.
    m_savedPoints = m_data.readingsFile.empty() ? 0 : m_data.batteryPoints.length();
    // A state without a readings file sets this flag, so the next store starts a readings file
    // instead of appending.
    m_pointsReplaced = m_data.readingsFile.empty();
    return true;
}

bool ControllerState::ReadReadings(BatteryReadingsFile& readings, Data& data) const
{
    const wxString& name = data.readingsFile;
    // Only a bare name beside the state file is accepted: any slash, or a leading "." (which
    // covers ".."), refuses the state.
    if (name.find_first_of("/\\") != wxString::npos || name.StartsWith(".")) {
        wxLogError("%s: invalid battery readings file name %s", "ControllerState::Parse", name);
        return false;
    }
    std::vector<BatteryReadingsFile::Record> records;
    // Every line that verifies in the chain is a reading of this run: those
    // saved after the state file (before the threshold, or by the newer of
    // the two state files after it) too.
    const BatteryReadingsFile::Mark mark{data.readingsRecords, data.readingsDigest};
    const wxString path = wxFileName(m_readFolder, name).GetFullPath();
    if (!readings.Load(path, mark, m_verify, records))
        return false;
    data.batteryPoints = BatteryReadingsFile::JoinEntries(records);
    // The end time is taken from records past those the state covered, the last non-empty one with
    // a valid end winning: covered 3 of 5, records 3 and 4 are checked. The max guards against a
    // negative count in the file.
    for (size_t i = static_cast<size_t>(std::max(0, data.readingsRecords)); i < records.size(); ++i) {
        if (!records[i].entries.empty() && records[i].end.IsValid())
            data.endTimestamp = records[i].end;
    }
    const BatteryReadingsFile::Mark read = readings.GetMark();
    if (readings.MissingRecords() > 0) {
        // A file of an earlier version does not count its readings: each
        // lost line held one at least.
        const int kept = BatteryReadingsFile::CountReadings(data.batteryPoints);
        // With a recorded count the loss is the shortfall (10 counted, 7 kept gives 3; never below
        // 0); with a count of 0, from earlier versions, one per missing line (2 missing lines
        // gives 2).
        const int lost = std::max(data.readingsCount - kept, data.readingsCount > 0 ? 0 : readings.MissingRecords());
        wxLogWarning("%s: the battery readings file %s lacks %d of the %d saves its state file counts; battery "
                     "readings lost: %d, kept before them: %d",
                     "ControllerState::Parse", path, readings.MissingRecords(), data.readingsRecords, lost, kept);
        // Losses add up over successive reads, so the total covers the whole run.
        data.readingsLost += lost;
    }
    // After the read, the state covers all that was loaded, so its mark and count are taken from
    // what was read.
    data.readingsRecords = read.records;
    data.readingsDigest = read.digest;
    data.readingsCount = BatteryReadingsFile::CountReadings(data.batteryPoints);
    return true;
}

bool ControllerState::Serialize()
{
    const wxString where = "ControllerState::Serialize";
    // A fresh document is built on every call, so no element of an earlier file carries over.
    Xml2Document& document = NewDocument();
    if (!StartSignedDocument(document, kRootName, kSchemaFile)) {
        wxLogVerbose("%s: invalid controller state root node", where);
        return false;
    }
    ElementWriter writer(document, kDataPath);
    VisitStateFields(m_data, writer);
    // The writer keeps going after a failed element; one check after all fields catches any
    // failure.
    if (!writer.IsOk())
        return false;
    // The node is created even with no groups selected, since Parse refuses a state without it.
    if (!document.CreateNode(kGroupsPath)) {
        wxLogVerbose("%s: failed to create selectedgroups node in state file", where);
        return false;
    }
    Xml2Node groups = document.SelectNode(kGroupsPath);
    if (!groups.IsValid()) {
        wxLogVerbose("%s: invalid selectedgroups node in state file", where);
        return false;
    }
    // Ids are written in list order, one "group" element each, and Parse reads them back in the
    // same order.
    for (const wxString& id : m_data.selectedGroups) {
        if (!groups.AddChild("group", id).IsValid()) {
            wxLogVerbose("%s: invalid selectedgroups node in state file", where);
            return false;
        }
    }
    return true;
}

bool ControllerState::NeedsNewReadingsFile(const wxString& fileName) const
{
    // New readings are never appended after lines the read left out: the
    // append would cut them away, and with them what they saved.
    return m_pointsReplaced || m_readings.GetPath().empty() ||
           wxFileName(m_readings.GetPath()).GetPath() != ExpandFileName(fileName).GetPath() ||
           (m_readings.LeftOutLines() && m_savedPoints < m_data.batteryPoints.length());
}

bool ControllerState::SaveReadings(const wxString& fileName)
{
    // A new readings file is only of use once a state file names it.
    if (NeedsNewReadingsFile(fileName))
        return Save(fileName);
    // In the remaining cases the existing file is reused, so only the unsaved tail is appended.
    return StoreReadings(fileName);
}

bool ControllerState::StoreReadings(const wxString& fileName)
{
    const wxString& points = m_data.batteryPoints;
    bool saved = true;
    // The file is named (and made, empty) before the first reading, so that
    // a state saved at the start of the battery run takes up the readings
    // appended after it.
    if (NeedsNewReadingsFile(fileName)) {
        const wxString folder = ExpandFileName(fileName).GetPath();
        wxString path;
        // The name comes from the UTC time in milliseconds; if that file exists, the stamp goes up
        // by one until a free name is found.
        for (wxLongLong stamp = wxGetUTCTimeMillis(); path.empty() || wxFileName::Exists(path); ++stamp)
            path = wxFileName(folder, kReadingsPrefix + stamp.ToString() + kReadingsSuffix).GetFullPath();
        std::vector<BatteryReadingsFile::Record> records;
        // The whole list becomes one record with the current end time; an empty list leaves a file
        // with no records.
        if (!points.empty())
            records.push_back({m_data.endTimestamp, points});
        const wxString previous = m_readings.GetPath();
        saved = m_readings.Rewrite(path, records);
        // Only the first replaced file is remembered: if the signed write in Save then fails, it
        // stays the file the last written state names.
        if (saved && m_replacedReadings.empty())
            m_replacedReadings = previous;
    } else if (m_savedPoints < points.length()) {
        // Only the tail is appended; "+ 1" skips the comma AddBatteryPoint put before it. Saved
        // "1,90" (length 4) of "1,90,2,88" gives Mid(5) = "2,88".
        saved = m_readings.Append({m_data.endTimestamp, points.Mid(m_savedPoints == 0 ? 0 : m_savedPoints + 1)});
    }
    if (!saved) {
        wxLogError("%s: failed to save the battery readings of state file %s", "ControllerState::SaveReadings",
                   fileName);
        return false;
    }
    const BatteryReadingsFile::Mark mark = m_readings.GetMark();
    // The state records the bare name, which ReadReadings resolves beside the state file.
    m_data.readingsFile = wxFileName(m_readings.GetPath()).GetFullName();
    m_data.readingsRecords = mark.records;
    m_data.readingsDigest = mark.digest;
    m_data.readingsCount = BatteryReadingsFile::CountReadings(points);
    m_savedPoints = points.length();
    m_pointsReplaced = false;
    return true;
}

bool ControllerState::Save(const wxString& fileName)
{
    // Readings go to disk first, so the state written next names a file that already holds them.
    if (!StoreReadings(fileName))
        return false;
    static const WriteFailureTexts texts = {
        "%s: failed to serailize state file %s",
        "%s: failed to sign state file %s",
        "%s: failed to save state file %s",
    };
    if (!ReportWrite(WriteSigned(fileName, wxString()), texts, "ControllerState::Save", fileName, true))
        return false;
    // The readings file this one replaced is named by no state file now: it
    // goes when the new one holds its readings, else it is kept aside.
    if (!m_replacedReadings.empty() && m_replacedReadings != m_readings.GetPath() &&
        wxFileName::FileExists(m_replacedReadings)) {
        if (!keptreadings::HeldBy(m_replacedReadings, m_data.batteryPoints))
            keptreadings::KeepAside(m_replacedReadings);
        else if (!wxRemoveFile(m_replacedReadings))
            wxLogVerbose("%s: could not delete %s", "ControllerState::Save", m_replacedReadings);
    }
    // Cleared also when the file was kept aside or could not be deleted, so the step is not
    // repeated on later saves.
    m_replacedReadings.clear();
    return true;
}

void ControllerState::Reset()
{
    // Starts from the Data defaults, so position, counters, project, readings and groups revert;
    // only the options below are copied.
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
    // The cleared readings must not be appended to the previous run's file, so the next store
    // starts a new one.
    m_pointsReplaced = true;
    m_response.reset();
    m_wirelessIpAddress.clear();
    m_errorMessage.clear();
    // The boot id and the continuous and changed-nothing flags are left as they are.
    m_shutdownMessage.clear();
}

void ControllerState::SetBatteryPoints(const wxString& value)
{
    m_data.batteryPoints = value;
    // A replaced list may not extend what the readings file holds, so the next store rewrites into
    // a new file.
    m_pointsReplaced = true;
}

void ControllerState::AddBatteryPoint(const wxString& entry)
{
    // Adding leaves the replaced flag alone, so the next save can append just the new tail.
    if (!m_data.batteryPoints.empty())
        m_data.batteryPoints << ",";
    m_data.batteryPoints << entry;
}

void ControllerState::SetSelectedGroups(const GroupItemList& groups)
{
    m_data.selectedGroups.clear();
    for (const GroupItem* group : groups) {
        // Null entries in the list are skipped.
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
    // The time has minute precision, so two projects with the same name started in the same minute
    // share a folder.
    return wxString::Format("%s-%s", m_data.projectName, m_data.timestamp.Format("%Y-%m-%d %H.%M"));
}

wxString ControllerState::GetProjectDir() const
{
    return wxString::Format("%s%s/", ExpandEnvVars("%BENCHMARK_DIR%/Results/"), GetProjectFolderName());
}

namespace {

bool EnsureDirectory(const wxString& path, const char* where)
{
    // An existing folder counts as success; Mkdir creates only the last level here, which is why
    // CreateProjectDir makes the results folder first.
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
    // The short circuit stops at the first failure, and each failure is logged with its own
    // location.
    return CreateTopResultsDir() && EnsureDirectory(GetProjectDir(), "ControllerState::CreateProjectDir");
}
