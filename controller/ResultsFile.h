#pragma once
// The signed result file of one run (".fdr"): its model, reader, writer and
// scores. The model is the truth; every save rebuilds the document from it.

#include "controller/AggregationItems.h"
#include "controller/ResultItem.h"
#include "core/ConfigFile.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>

class ResultsFile : public ConfigFile {
public:
    // The error recorded when a score cannot be computed.
    static constexpr int kScoreErrorCode = 1005;

    ResultsFile();

    // Reads the file (checking the signature of its data when asked). A file
    // that cannot be read, verified or parsed is refused with a log line and
    // leaves the model as it was.
    bool Read(const wxString& path, bool verify);
    // The same for the bytes of the file `path`, held in memory.
    bool ReadBytes(std::string_view bytes, const wxString& path, bool verify);
    // Builds, signs and writes the file; the previous file stays whole
    // until the new one is complete.
    bool Save(const wxString& path) override;
    bool Parse() override;
    bool Serialize() override;

    const wxString& GetBenchmark() const { return m_data.benchmark; }
    void SetBenchmark(const wxString& value) { m_data.benchmark = value; }
    const wxString& GetVersion() const { return m_data.version; }
    void SetVersion(const wxString& value) { m_data.version = value; }
    const wxString& GetBitness() const { return m_data.bitness; }
    void SetBitness(const wxString& value) { m_data.bitness = value; }
    const wxString& GetProjectName() const { return m_data.projectName; }
    void SetProjectName(const wxString& value) { m_data.projectName = value; }
    // Where the harness ran ("local" or its address); not written.
    const wxString& GetLocation() const { return m_location; }
    void SetLocation(const wxString& value) { m_location = value; }
    // The system description as XML text.
    const wxString& GetSysInfo() const { return m_data.sysInfo; }
    void SetSysInfo(const wxString& value) { m_data.sysInfo = value; }
    const wxDateTime& GetCompletionDate() const { return m_data.completionDate; }
    void SetCompletionDate(const wxDateTime& value) { m_data.completionDate = value; }
    bool GetDebug() const { return m_data.debug; }
    void SetDebug(bool value) { m_data.debug = value; }
    bool GetValid() const { return m_data.valid; }
    void SetValid(bool value) { m_data.valid = value; }
    bool GetSystemConditioning() const { return m_data.systemConditioning; }
    void SetSystemConditioning(bool value) { m_data.systemConditioning = value; }
    bool GetProcessIdleTask() const { return m_data.processIdleTask; }
    void SetProcessIdleTask(bool value) { m_data.processIdleTask = value; }
    int GetErrorCode() const { return m_data.errorCode; }
    void SetErrorCode(int value) { m_data.errorCode = value; }
    const wxString& GetErrorMessage() const { return m_data.errorMessage; }
    void SetErrorMessage(const wxString& value) { m_data.errorMessage = value; }
    // Records the error that ended the run. A link to the harness lost in
    // the battery phase and recorded before (2003: the battery life was not
    // measured under the workload) stays the result's error whatever came
    // after it; the later error's code and text follow its text.
    void RecordError(int code, const wxString& message);
    int GetIterationCount() const { return m_data.iterationCount; }
    void SetIterationCount(int value) { m_data.iterationCount = value; }
    double GetOverallPerformance() const { return m_data.overallPerformance; }
    // Minutes; -1 while unknown (also for a value that is not a number).
    double GetBatteryLife() const { return m_data.batteryLife; }
    void SetBatteryLife(double minutes);
    const wxString& GetBatteryPoints() const { return m_data.batteryPoints; }
    void SetBatteryPoints(const wxString& value) { m_data.batteryPoints = value; }
    int GetBatteryInterval() const { return m_data.batteryInterval; }
    void SetBatteryInterval(int seconds) { m_data.batteryInterval = seconds; }
    const wxString& GetCommandLine() const { return m_data.commandLine; }
    void SetCommandLine(const wxString& value) { m_data.commandLine = value; }
    const wxString& GetScenarioSelected() const { return m_data.scenarioSelected; }
    void SetScenarioSelected(const wxString& value) { m_data.scenarioSelected = value; }
    const wxString& GetDisclaimer() const { return m_disclaimer; }

    // Results of single iterations. A second result for the same scenario
    // and iteration replaces the score of the first. False for no item.
    bool AddResultItem(std::unique_ptr<ResultItem> item);
    int GetIterationItemCount() const { return static_cast<int>(m_data.iterationResults.size()); }
    // Null when the index is out of range.
    ResultItem* GetResultItem(int index) const;
    const ResultItemList& GetOverallResults() const { return m_data.overallResults; }

    // Each scenario's mean over its iterations, as the overall results.
    bool GenerateScenarioScores(const GroupItemList& groups);
    // The geometric mean of the scenario means of the groups that count in
    // the overall performance.
    bool GenerateOverallScore(const GroupItemList& groups);
    // Iteration 0: the scenario's mean; 1 and above: its score in that
    // iteration; -1 when there is none.
    double GetScenarioScore(const wxString& name, int iteration) const;
    // The scenarios of the run, one each, in the order they ran.
    wxArrayString GetScenarioNames() const;

private:
    // The values kept in the signed part of the file.
    struct Data {
        wxString benchmark;
        wxString version;
        wxString bitness;
        wxString projectName;
        wxString sysInfo;
        wxDateTime completionDate = wxDateTime::UNow();
        bool debug = false;
        bool valid = false;
        bool systemConditioning = false;
        bool processIdleTask = false;
        int errorCode = 0;
        wxString errorMessage;
        int iterationCount = 0;
        ResultItemList iterationResults;
        ResultItemList overallResults;
        double overallPerformance = ResultItem::kNoScore;
        double batteryLife = -1.0;
        wxString batteryPoints;
        int batteryInterval = 0;
        wxString commandLine;
        wxString scenarioSelected;
    };

    static bool ParseMeasurements(const Xml2Document& document, Data& data);
    static std::unique_ptr<ResultItem> ItemFromNode(const Xml2Node& element);
    bool SerializeSysInfo(Xml2Document& document) const;
    bool SerializeMeasurements(Xml2Document& document) const;
    static bool Item2Node(Xml2Node& parent, const ResultItem& item);
    void RecordScoreFailure();

    Data m_data;
    wxString m_location = "local";
    wxString m_disclaimer;
};
