#pragma once
// Everything the controller carries across a restart of the machine: the
// run's options, position and counters, kept in a signed file in the
// installation's bin folder.

#include "controller/AggregationItems.h"
#include "controller/BatteryReadingsFile.h"
#include "core/ConfigFile.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>

#include <memory>

class MessageData;

class ControllerState : public ConfigFile {
public:
    ControllerState();

    // The two files the controller state is saved to; near the end of a
    // battery run saves alternate between them.
    static wxString GetStateFileName();
    static wxString GetBackupStateFileName();
    // The other one of the two files (the first one for any other name).
    static wxString GetOtherStateFileName(const wxString& fileName);

    // The battery readings files in the installation's bin folder (the
    // state files name theirs).
    static wxArrayString GetReadingsFileNames();
    // Of those, the one made last (its name holds the time it was made): the
    // file of the run in progress, as each run and each replacement of the
    // readings starts a new one; empty when there is none.
    static wxString GetNewestReadingsFileName();

    // The battery readings file this state last read or wrote (a full path);
    // empty when there is none.
    const wxString& GetReadingsFileName() const { return m_readings.GetPath(); }

    // Reads the file (checking its signature when asked) and the battery
    // readings file it names. A file that cannot be read, verified or parsed
    // is refused with an error line and leaves every value as it was. The
    // readings are those of the readings file that verify in its chain, also
    // those saved after the state (SaveReadings), with the end time of the
    // last of them; where the file holds fewer than the state counts (its
    // tail torn by a power loss, a damaged line), those before the break are
    // kept and the loss is logged and counted (GetReadingsLost).
    bool Read(const wxString& fileName, bool verify);
    // Saves the readings not yet saved (SaveReadings), then builds, signs and
    // writes the file; the previous file stays whole until the new one is
    // complete.
    bool Save(const wxString& fileName) override;
    // Appends the readings added since the last save, with the end time, to
    // the readings file beside the state file `fileName` (one line, flushed
    // once). When the readings were replaced, there is no readings file in
    // that folder yet, or the read left out whole lines of it (which an
    // append would cut away), saves the whole state instead (Save), which
    // starts a new readings file; the one it replaces goes only when the new
    // one holds its readings, else it is kept aside (KeptReadings.h).
    bool SaveReadings(const wxString& fileName);
    bool Parse() override;
    bool Serialize() override;

    // The per-run values back to those of a new run; the options stay.
    void Reset();

    bool GetDebug() const { return m_data.debug; }
    void SetDebug(bool value) { m_data.debug = value; }
    bool GetInstrument() const { return m_data.instrument; }
    void SetInstrument(bool value) { m_data.instrument = value; }
    bool GetVerbose() const { return m_data.verbose; }
    void SetVerbose(bool value) { m_data.verbose = value; }
    bool GetResume() const { return m_data.resume; }
    void SetResume(bool value) { m_data.resume = value; }
    bool GetNoReboot() const { return m_data.noReboot; }
    void SetNoReboot(bool value) { m_data.noReboot = value; }
    int GetNoAutoConfig() const { return m_data.noAutoConfig; }
    void SetNoAutoConfig(int value) { m_data.noAutoConfig = value; }
    bool GetExitApplication() const { return m_data.exitApplication; }
    void SetExitApplication(bool value) { m_data.exitApplication = value; }
    bool GetFirstRun() const { return m_data.firstRun; }
    void SetFirstRun(bool value) { m_data.firstRun = value; }
    bool GetNoSysInfo() const { return m_data.noSysInfo; }
    void SetNoSysInfo(bool value) { m_data.noSysInfo = value; }
    bool GetStopBenchmark() const { return m_data.stopBenchmark; }
    void SetStopBenchmark(bool value) { m_data.stopBenchmark = value; }
    bool GetConditioningRun() const { return m_data.conditioningRun; }
    void SetConditioningRun(bool value) { m_data.conditioningRun = value; }
    bool GetProcessIdleTask() const { return m_data.processIdleTask; }
    void SetProcessIdleTask(bool value) { m_data.processIdleTask = value; }
    bool GetCompletedRun() const { return m_data.completedRun; }
    void SetCompletedRun(bool value) { m_data.completedRun = value; }
    bool GetExpectedDisconnect() const { return m_data.expectedDisconnect; }
    void SetExpectedDisconnect(bool value) { m_data.expectedDisconnect = value; }
    // The boot of the machine under test from which the run asked it to
    // restart; empty while no restart is awaited (or the boot is unknown).
    const wxString& GetRestartFrom() const { return m_data.restartFrom; }
    void SetRestartFrom(const wxString& value) { m_data.restartFrom = value; }
    const wxString& GetIpAddress() const { return m_data.ipAddress; }
    void SetIpAddress(const wxString& value) { m_data.ipAddress = value; }
    bool GetLocal() const { return m_data.local; }
    void SetLocal(bool value) { m_data.local = value; }
    int GetIteration() const { return m_data.iteration; }
    void SetIteration(int value) { m_data.iteration = value; }
    int GetCurrentIteration() const { return m_data.currentIteration; }
    void SetCurrentIteration(int value) { m_data.currentIteration = value; }
    const wxString& GetProjectName() const { return m_data.projectName; }
    void SetProjectName(const wxString& value) { m_data.projectName = value; }
    const wxString& GetScreenResolution() const { return m_data.screenResolution; }
    void SetScreenResolution(const wxString& value) { m_data.screenResolution = value; }
    wxString GetResultsFileName() const { return m_data.resultsFileName; }
    void SetResultsFileName(const wxString& value) { m_data.resultsFileName = value; }
    int GetTotalScripts() const { return m_data.totalScripts; }
    void SetTotalScripts(int value) { m_data.totalScripts = value; }
    int GetScriptCount() const { return m_data.scriptCount; }
    void SetScriptCount(int value) { m_data.scriptCount = value; }
    int GetRebootScriptCount() const { return m_data.rebootScriptCount; }
    void SetRebootScriptCount(int value) { m_data.rebootScriptCount = value; }
    int GetRetryCount() const { return m_data.retryCount; }
    void SetRetryCount(int value) { m_data.retryCount = value; }
    int GetRetryMax() const { return m_data.retryMax; }
    void SetRetryMax(int value) { m_data.retryMax = value; }
    int GetRetryWait() const { return m_data.retryWait; }
    void SetRetryWait(int seconds) { m_data.retryWait = seconds; }
    int GetErrorCode() const { return m_data.errorCode; }
    void SetErrorCode(int value) { m_data.errorCode = value; }
    int GetTimerState() const { return m_data.timerState; }
    void SetTimerState(int value) { m_data.timerState = value; }
    int GetMeasureItemIndex() const { return m_data.measureItemIndex; }
    void SetMeasureItemIndex(int value) { m_data.measureItemIndex = value; }
    // When the project started; names the project folder.
    const wxDateTime& GetTimestamp() const { return m_data.timestamp; }
    void SetTimestamp(time_t secondsSinceEpoch) { m_data.timestamp = wxDateTime(secondsSinceEpoch); }
    const wxString& GetBenchmark() const { return m_data.benchmark; }
    void SetBenchmark(const wxString& value) { m_data.benchmark = value; }
    bool GetBattery() const { return m_data.battery; }
    void SetBattery(bool value) { m_data.battery = value; }
    double GetBatteryThreshold() const { return m_data.batteryThreshold; }
    void SetBatteryThreshold(double value) { m_data.batteryThreshold = value; }
    // Start and end of the battery run; invalid while unset.
    const wxDateTime& GetStartTimestamp() const { return m_data.startTimestamp; }
    void SetStartTimestamp(const wxDateTime& value) { m_data.startTimestamp = value; }
    const wxDateTime& GetEndTimestamp() const { return m_data.endTimestamp; }
    void SetEndTimestamp(const wxDateTime& value) { m_data.endTimestamp = value; }
    int GetBatteryInterval() const { return m_data.batteryInterval; }
    void SetBatteryInterval(int seconds) { m_data.batteryInterval = seconds; }
    const wxString& GetBatteryPoints() const { return m_data.batteryPoints; }
    void SetBatteryPoints(const wxString& value);
    // Appends one reading ("minutes,level") to the comma-separated list.
    void AddBatteryPoint(const wxString& entry);
    double GetIdleMult() const { return m_data.idleMult; }
    void SetIdleMult(double value) { m_data.idleMult = value; }
    int GetMinIters() const { return m_data.minIters; }
    void SetMinIters(int value) { m_data.minIters = value; }
    // Battery readings the state files counted that were lost from their
    // readings file, over the run; 0 when none was.
    int GetReadingsLost() const { return m_data.readingsLost; }
    const wxArrayString& GetSelectedGroups() const { return m_data.selectedGroups; }
    // Stores the ids of the selected groups, in list order.
    void SetSelectedGroups(const GroupItemList& groups);
    // Marks each group selected exactly when its id is stored.
    void ApplySelectedGroups(const GroupItemList& groups) const;

    // Kept in memory only.
    // The last response of the harness; the controller stores its own copy.
    const std::shared_ptr<const MessageData>& GetResponse() const { return m_response; }
    void SetResponse(std::shared_ptr<const MessageData> response) { m_response = std::move(response); }
    const wxString& GetWirelessIpAddress() const { return m_wirelessIpAddress; }
    void SetWirelessIpAddress(const wxString& value) { m_wirelessIpAddress = value; }
    const wxString& GetErrorMessage() const { return m_errorMessage; }
    void SetErrorMessage(const wxString& value) { m_errorMessage = value; }
    // The boot of the machine under test that the harness named when it
    // was last connected; empty when it named none.
    const wxString& GetBootId() const { return m_bootId; }
    void SetBootId(const wxString& value) { m_bootId = value; }
    // The failure held back while a shutdown at the battery threshold is awaited.
    const wxString& GetShutdownMessage() const { return m_shutdownMessage; }
    void SetShutdownMessage(const wxString& value) { m_shutdownMessage = value; }
    bool GetContinuous() const { return m_continuous; }
    void SetContinuous(bool value) { m_continuous = value; }
    // The run ended before it changed anything on the notebook (its harness
    // refused it at the start): there is nothing to put back.
    bool GetChangedNothing() const { return m_changedNothing; }
    void SetChangedNothing(bool value) { m_changedNothing = value; }

    // "<project>-<YYYY-MM-DD HH.MM>" of the project's start.
    wxString GetProjectFolderName() const;
    // The project's folder below the installation's results folder, with a
    // trailing "/".
    wxString GetProjectDir() const;
    bool CreateTopResultsDir() const;
    bool CreateProjectDir() const;

private:
    // The values written to the file.
    struct Data {
        bool debug = false;
        bool instrument = false;
        bool verbose = false;
        bool resume = false;
        bool noReboot = false;
        int noAutoConfig = 0;
        bool exitApplication = false;
        bool firstRun = false;
        bool noSysInfo = false;
        bool stopBenchmark = false;
        bool conditioningRun = true;
        bool processIdleTask = true;
        bool completedRun = false;
        bool expectedDisconnect = false;
        wxString restartFrom;
        wxString ipAddress;
        bool local = true;
        int iteration = -1;
        int currentIteration = -1;
        wxString projectName;
        wxString screenResolution;
        wxString resultsFileName;
        int totalScripts = 0;
        int scriptCount = 0;
        int rebootScriptCount = 0;
        int retryCount = 0;
        int retryMax = 0;
        int retryWait = 0;
        int errorCode = 0;
        int timerState = 2;
        int measureItemIndex = 0;
        wxDateTime timestamp = wxDateTime::Now();
        wxString benchmark;
        bool battery = false;
        double batteryThreshold = 0.0;
        wxDateTime startTimestamp;
        wxDateTime endTimestamp;
        int batteryInterval = 0;
        wxString batteryPoints;
        // The readings file (its name, in the state file's folder) and how
        // much of it the state file covers; no name while there are none.
        wxString readingsFile;
        int readingsRecords = 0;
        wxString readingsDigest;
        int readingsCount = 0;  // readings in the covered lines; 0 in files of earlier versions
        int readingsLost = 0;
        double idleMult = 1.0;
        int minIters = 1;
        wxArrayString selectedGroups;
    };

    // Loads the readings file that `data` names (beside the file being read)
    // and puts its readings, and their end time, into `data`.
    bool ReadReadings(BatteryReadingsFile& readings, Data& data) const;
    // Whether saving to the state file `fileName` starts a new readings file.
    bool NeedsNewReadingsFile(const wxString& fileName) const;
    // The readings part of SaveReadings and Save.
    bool StoreReadings(const wxString& fileName);

    Data m_data;
    BatteryReadingsFile m_readings;
    size_t m_savedPoints = 0;      // length of the start of the readings that the readings file holds
    bool m_pointsReplaced = false;  // the readings file no longer holds the start of the readings
    wxString m_replacedReadings;    // a readings file to delete once a state file names its successor
    bool m_verify = true;          // of the file being read
    wxString m_readFolder;         // of the file being read
    std::shared_ptr<const MessageData> m_response;
    wxString m_wirelessIpAddress;
    wxString m_errorMessage;
    wxString m_bootId;
    wxString m_shutdownMessage;
    bool m_continuous = false;
    bool m_changedNothing = false;
};
