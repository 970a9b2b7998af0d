/*
 * Reads, writes and scores the signed results document. Parse fills a fresh Data through
 * VisitResultFields, ParseMeasurements and ItemFromNode, and replaces the model only when all of
 * them succeed. Serialize builds a new document from the model in the same field order, adds the
 * disclaimer, system description and measurements, and Save signs and writes it. During a run
 * AddResultItem collects one result per scenario and iteration. GenerateScenarioScores turns these
 * into per-scenario means in the overall results, and GenerateOverallScore, which reads those
 * means, must run after it. When a score cannot be computed, RecordScoreFailure records the error
 * unless an earlier one is already set.
 */
#include "controller/ResultsFile.h"

#include "controller/AggregationKeywords.h"
#include "controller/ElementFields.h"
#include "controller/SignedFileLog.h"
#include "core/NumberText.h"
#include "core/Utils.h"
#include "core/Xml2Document.h"

#include <wx/log.h>

#include <cmath>
#include <map>

namespace {

// The root element name: set by the constructor, checked by both reads and used again when a save
// starts a new signed document.
constexpr const char* kRootName = "results";
constexpr const char* kSchemaFile = "Results.xsd";
// Reads and saves are both given this node, and every single-value field is read from and written
// below it.
constexpr const char* kDataPath = "/results/data";
constexpr const char* kSysInfoPath = "/results/data/sysinfo";
constexpr const char* kMeasurementPath = "/results/data/measurement";
constexpr const char* kOverallPath = "/results/data/measurement/overall";
constexpr const char* kDisclaimerPath = "/results/disclaimer";
// Shared by the scenario performance attributes and the overall performance, so both are written
// with two decimals.
constexpr int kScoreDecimals = 2;
constexpr const char* kScoreErrorText = "Failed to generate score";

// The product name is filled in at run time. Serialize writes this text on every save, and Parse
// never reads it back.
wxString DefaultDisclaimer()
{
    return wxString::Format(
        "The results of %s reflect the behaviour of the tested system under controlled test "
        "conditions and workloads. Actual battery life varies with system configuration, installed "
        "software, power settings, usage and the condition of the battery. Published results are "
        "produced by independent parties who conform to the run rules published at "
        "https://www.tidewell.example/runrules; their publication implies no endorsement by the "
        "maker, and the maker accepts no liability for results or for decisions based on them.",
        GetProductName());
}

// The score as written to the file; a score that is not a finite number
// is never written.
bool FormatScore(double score, wxString& text)
{
    // kNoScore is compared exactly because the scoring code stores that value for a missing score,
    // and isfinite filters out NaN and infinities. Such an item gets no performance attribute at
    // all, and ItemFromNode starts its score at kNoScore when it reads the item back.
    if (score == ResultItem::kNoScore || !std::isfinite(score))
        return false;
    text = numbertext::Fixed(score, kScoreDecimals);
    return true;
}

}  // namespace

// The values below "data" that are single elements, in file order, for
// either visitor of ElementFields.h. The disclaimer (outside "data"), the
// completion date, the system description and the results come apart.
template <typename Data, typename Visitor>
static void VisitResultFields(Data& data, Visitor& visit)
{
    // Parse runs this list with an ElementReader and Serialize with an ElementWriter, so a field
    // added here is read and written alike.
    visit.Text("benchmark", data.benchmark);
    visit.Text("version", data.version);
    visit.Text("bitness", data.bitness);
    visit.Text("projectname", data.projectName);
    visit.Flag("debug", data.debug);
    visit.Flag("valid", data.valid);
    visit.Int("iterationcount", data.iterationCount);
    visit.Flag("systemconditioning", data.systemConditioning);
    visit.Flag("processidletask", data.processIdleTask);
    visit.Int("errorcode", data.errorCode);
    visit.Text("errormessage", data.errorMessage);
    // The overall performance keeps two decimals, and the battery life below is written in whole
    // minutes (0 decimals).
    visit.Real("overallperformance", data.overallPerformance, kScoreDecimals);
    visit.Real("batterylife", data.batteryLife, 0);
    visit.Int("batteryinterval", data.batteryInterval);
    visit.Text("batterypoints", data.batteryPoints);
    visit.Text("scenarioselected", data.scenarioSelected);
}

// The root gets its name straight away, so the document already has the right root before any read
// or save.
ResultsFile::ResultsFile() : m_disclaimer(DefaultDisclaimer())
{
    GetDocument()->GetRoot().SetName(kRootName);
}

namespace {

// Read and ReadBytes share these texts, and each text takes the caller's name and then the path.
const ReadFailureTexts kReadFailureTexts = {
    "%s: results file %s does not exist",
    "%s: unable to read results file %s",
    "%s: failed to validate results file signature",
    "%s: failed to parse results file %s",
};

}  // namespace

// The two reads differ only in where the bytes come from, and both log under the name
// ResultsFile::Read.
bool ResultsFile::Read(const wxString& path, bool verify)
{
    return ReportRead(ReadSigned(path, kRootName, kDataPath, verify), kReadFailureTexts, "ResultsFile::Read", path,
                      false);
}

bool ResultsFile::ReadBytes(std::string_view bytes, const wxString& path, bool verify)
{
    return ReportRead(ReadSignedBytes(bytes, kRootName, kDataPath, verify), kReadFailureTexts, "ResultsFile::Read",
                      path, false);
}

bool ResultsFile::Parse()
{
    // Without a document the call fails before the model is touched.
    Xml2Document* document = GetDocument();
    if (!document)
        return false;
    // The model changes only when the whole file reads.
    Data parsed;
    ElementReader reader(*document, kDataPath);
    VisitResultFields(parsed, reader);
    reader.Time("completiondate", parsed.completionDate);
    // The whole sysinfo subtree is kept as XML text, and SerializeSysInfo later copies it back
    // into the document unchanged.
    const Xml2Node sysInfo = document->SelectNode(kSysInfoPath);
    if (sysInfo.IsValid())
        parsed.sysInfo = document->NodeToString(sysInfo);
    bool ok = true;
    if (!ParseMeasurements(*document, parsed)) {
        wxLogWarning("%s: failed to parse measurements in results file", "ResultsFile::Parse");
        ok = false;
    }
    // The command line is read after the measurements but still into the parsed copy, so it is
    // dropped as well when the measurements fail.
    reader.Text("commandline", parsed.commandLine);
    if (ok)
        m_data = std::move(parsed);
    return ok;
}

bool ResultsFile::ParseMeasurements(const Xml2Document& document, Data& data)
{
    const wxString where = "ResultsFile::ParseMeasurements";
    // Both lists are emptied first, so a parse never appends to results from an earlier one.
    data.iterationResults.clear();
    data.overallResults.clear();
    // One running index spans both lists. For example, two iteration items get 0 and 1, and the
    // first overall item then gets 2.
    int index = 0;
    // The walk starts at the first iteration element and follows its siblings. It stops at the
    // first sibling that is not an element named iteration.
    for (Xml2Node iteration = document.SelectNode(wxString(kMeasurementPath) + "/iteration");
         iteration.IsValid() && iteration.IsElement() && iteration.GetName() == wxS("iteration");
         iteration = iteration.GetNext()) {
        int number = 0;
        // The number attribute must be a whole integer, and one bad number fails the whole parse.
        if (!numbertext::WholeInt(iteration.GetAttribute(wxS("number")), number)) {
            wxLogVerbose("%s: failed to parse scenario iteration number", where);
            return false;
        }
        for (Xml2Node child = iteration.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
            // Text and comment nodes between the results are skipped.
            if (!child.IsElement())
                continue;
            auto item = ItemFromNode(child);
            item->SetIndex(index++);
            item->SetIteration(number);
            data.iterationResults.push_back(std::move(item));
        }
    }
    // The overall element is optional: without it the overall list stays empty and the parse still
    // succeeds.
    const Xml2Node overall = document.SelectNode(kOverallPath);
    if (overall.IsValid() && overall.GetName() == "overall") {
        for (Xml2Node child = overall.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
            if (!child.IsElement())
                continue;
            auto item = ItemFromNode(child);
            item->SetIndex(index++);
            data.overallResults.push_back(std::move(item));
        }
    }
    return true;
}

std::unique_ptr<ResultItem> ResultsFile::ItemFromNode(const Xml2Node& element)
{
    // The names are wide: a long run reads several for each of its items,
    // and a narrow one is converted anew each time it is compared or looked up.
    static const wxString scenario(StepKeyword::Scenario);
    auto item = std::make_unique<ResultItem>();
    item->SetKeyword(element.GetName());
    // Any other element becomes an item that carries only its keyword, plus the index and
    // iteration its caller sets.
    if (item->GetKeyword() != scenario)
        return item;
    item->SetName(element.GetAttribute(wxS("name")));
    item->SetVersion(element.GetAttribute(wxS("version")));
    item->SetSection(element.GetAttribute(wxS("section")));
    item->SetGroup(element.GetAttribute(wxS("group")));
    // The score starts as kNoScore before the performance attribute is parsed into it.
    double score = ResultItem::kNoScore;
    numbertext::WholeDouble(element.GetAttribute(wxS("performance")), score);
    item->SetScore(score);
    int seconds = 0;
    // A missing or non-numeric time becomes 0. This matches Item2Node, which leaves out times that
    // are not positive.
    item->SetWaitTime(numbertext::WholeInt(element.GetAttribute(wxS("waittime")), seconds) ? seconds : 0);
    seconds = 0;
    item->SetMeasureTime(numbertext::WholeInt(element.GetAttribute(wxS("measuretime")), seconds) ? seconds : 0);
    item->SetValue(element.GetContent());
    return item;
}

bool ResultsFile::Serialize()
{
    const wxString where = "ResultsFile::Serialize";
    // A new document is started on each save, so nothing from a document read earlier survives
    // into the written file.
    Xml2Document& document = NewDocument();
    if (!StartSignedDocument(document, kRootName, kSchemaFile)) {
        wxLogVerbose("%s: invalid results file root node", where);
        return false;
    }
    ElementWriter writer(document, kDataPath);
    VisitResultFields(m_data, writer);
    // The disclaimer sits outside the data node, next to it under the root.
    if (!document.SetNodeContent(kDisclaimerPath, m_disclaimer))
        return false;
    writer.Time("completiondate", m_data.completionDate);
    writer.Text("commandline", m_data.commandLine);
    // The writer collects the failures of all its calls, so one check here covers every field
    // written above.
    if (!writer.IsOk())
        return false;
    if (!SerializeSysInfo(document)) {
        wxLogWarning("%s: failed to serialize results system information measurements", where);
        return false;
    }
    if (!SerializeMeasurements(document)) {
        wxLogWarning("%s: failed to serialize results measurements", where);
        return false;
    }
    return true;
}

bool ResultsFile::SerializeSysInfo(Xml2Document& document) const
{
    const wxString where = "ResultsFile::SerializeSysInfo";
    // An empty description writes no sysinfo element, and that counts as success.
    if (m_data.sysInfo.empty())
        return true;
    Xml2Document sysInfo;
    sysInfo.SetEncoding("UTF-8");
    // The stored text is parsed as a document of its own, and its root is then copied under the
    // data node.
    if (!sysInfo.LoadFromString(m_data.sysInfo, true))
        return false;
    // A second sysinfo element is refused.
    if (document.SelectNode(kSysInfoPath).IsValid()) {
        wxLogVerbose("%s: system information already exists", where);
        return false;
    }
    Xml2Node data = document.SelectNode(kDataPath);
    if (!data.IsValid()) {
        wxLogVerbose("%s: invalid data node", where);
        return false;
    }
    return data.AddCopy(sysInfo.GetRoot()).IsValid();
}

bool ResultsFile::SerializeMeasurements(Xml2Document& document) const
{
    const wxString where = "ResultsFile::SerializeMeasurements";
    Xml2Node data = document.SelectNode(kDataPath);
    if (!data.IsValid()) {
        wxLogVerbose("%s: invalid data node", where);
        return false;
    }
    // Each save adds one measurement element, which holds the iteration elements and the overall
    // element.
    Xml2Node measurement = data.AddChild("measurement");
    if (!measurement.IsValid())
        return false;
    for (const auto& item : m_data.iterationResults) {
        Xml2Node parent = measurement;
        // Items of iteration 1 and above are grouped under one iteration element for each number,
        // found again by its number attribute. For example, items of iterations 1, 1 and 2 give
        // two iteration elements, the first holding two items. An item with a lower iteration goes
        // straight under measurement.
        if (item->GetIteration() >= 1) {
            parent = document.SelectNode(
                wxString::Format("%s/iteration[@number=\"%d\"]", kMeasurementPath, item->GetIteration()));
            if (!parent.IsValid()) {
                parent = measurement.AddChild("iteration");
                if (!parent.IsValid() ||
                    !parent.AddAttribute("number", wxString::Format("%d", item->GetIteration()))) {
                    wxLogVerbose("%s: unable to add iteration item", where);
                    return false;
                }
            }
        }
        if (!Item2Node(parent, *item))
            return false;
    }
    // The overall element is written only when there are overall results.
    if (m_data.overallResults.empty())
        return true;
    Xml2Node overall = measurement.AddChild("overall");
    if (!overall.IsValid()) {
        wxLogVerbose("%s: unable to add overall item", where);
        return false;
    }
    for (const auto& item : m_data.overallResults) {
        if (!Item2Node(overall, *item))
            return false;
    }
    return true;
}

bool ResultsFile::Item2Node(Xml2Node& parent, const ResultItem& item)
{
    const wxString where = "ResultsFile::Item2Node";
    // The element is created with the item's value as content before the keyword is checked. A
    // non-scenario item therefore still appears, without attributes, and the save goes on.
    Xml2Node element = parent.AddChild(item.GetKeyword(), item.GetValue());
    if (!element.IsValid()) {
        wxLogVerbose("%s: invalid result item", where);
        return false;
    }
    if (item.GetKeyword() != StepKeyword::Scenario) {
        wxLogWarning("%s: Ignoring %s measurement", where, item.GetKeyword());
        return true;
    }
    // The attributes are added in a chain, so the first one that fails stops the rest.
    bool ok = element.AddAttribute("name", item.GetName()) && element.AddAttribute("version", item.GetVersion()) &&
              element.AddAttribute("section", item.GetSection());
    // The group attribute is written only when the group id is not empty, since an empty id means
    // the step had no group.
    if (ok && !item.GetGroup().empty())
        ok = element.AddAttribute("group", item.GetGroup());
    wxString score;
    if (ok && FormatScore(item.GetScore(), score))
        ok = element.AddAttribute("performance", score);
    // Times are written only when positive, so an item without a measure or wait time reads back
    // as 0.
    if (ok && item.GetMeasureTime() > 0)
        ok = element.AddAttribute("measuretime", wxString::Format("%d", item.GetMeasureTime()));
    if (ok && item.GetWaitTime() > 0)
        ok = element.AddAttribute("waittime", wxString::Format("%d", item.GetWaitTime()));
    if (!ok)
        wxLogVerbose("%s: invalid result item", where);
    return ok;
}

bool ResultsFile::Save(const wxString& path)
{
    static const WriteFailureTexts texts = {
        "%s: failed to serailize results file %s",
        "%s: failed to sign results file %s",
        "%s: failed to save results file %s",
    };
    // Save serializes, signs and writes the file through WriteSigned, and ReportWrite logs
    // whichever of the three steps failed.
    return ReportWrite(WriteSigned(path, kDataPath), texts, "ResultsFile::Save", path, false);
}

void ResultsFile::RecordError(int code, const wxString& message)
{
    // "Lost connection to the harness"
    constexpr int kLinkLost = 2003;
    // The current code and message are overwritten unless a 2003 is already recorded and the new
    // error is not that same 2003 again. For example, after 2003 "link lost", the error 2010
    // "timeout" keeps code 2003 and the message becomes "link lost; then error 2010: timeout".
    if (m_data.errorCode != kLinkLost || (code == kLinkLost && message == m_data.errorMessage)) {
        m_data.errorCode = code;
        m_data.errorMessage = message;
        return;
    }
    m_data.errorMessage << wxString::Format("; then error %d: %s", code, message);
}

void ResultsFile::SetBatteryLife(double minutes)
{
    // NaN or an infinity becomes -1, the value that marks an unknown battery life.
    m_data.batteryLife = std::isfinite(minutes) ? minutes : -1.0;
}

bool ResultsFile::AddResultItem(std::unique_ptr<ResultItem> item)
{
    const wxString where = "ResultsFile::AddResultItem";
    if (!item) {
        wxLogWarning("%s: failed to add null measurement", where);
        return false;
    }
    // The search is linear and matches on name and iteration. On a match only the new score is
    // kept, and the rest of the new item is destroyed with it.
    for (const auto& existing : m_data.iterationResults) {
        if (existing->GetName() == item->GetName() && existing->GetIteration() == item->GetIteration()) {
            wxLogVerbose("%s: result already exist.", where);
            existing->SetScore(item->GetScore());
            return true;
        }
    }
    m_data.iterationResults.push_back(std::move(item));
    return true;
}

ResultItem* ResultsFile::GetResultItem(int index) const
{
    // The index is checked against the number of iteration results, and anything outside that
    // range gives null.
    if (index < 0 || index >= GetIterationItemCount()) {
        wxLogVerbose("%s: index %d out of range", "ResultsFile::GetResultItem", index);
        return nullptr;
    }
    return m_data.iterationResults[index].get();
}

void ResultsFile::RecordScoreFailure()
{
    // An error already recorded with a positive code keeps precedence, so only a code of 0 or
    // below is replaced.
    if (m_data.errorCode > 0)
        return;
    m_data.errorCode = kScoreErrorCode;
    m_data.errorMessage = kScoreErrorText;
}

bool ResultsFile::GenerateScenarioScores(const GroupItemList&)
{
    const wxString where = "ResultsFile::GenerateScenarioScores";
    // The overall performance and the overall list are reset before the validity check. A refused
    // call therefore leaves no scores from an earlier call.
    m_data.overallPerformance = ResultItem::kNoScore;
    m_data.overallResults.clear();
    if (!m_data.valid) {
        wxLogVerbose("%s: cannot generate overall score for invalid results file", where);
        return false;
    }
    // Sum and number of the scores of each scenario; one missing or failed
    // score leaves the scenario without a mean.
    std::map<wxString, int> scoreCounts;
    for (const auto& item : m_data.iterationResults) {
        ResultItem* overall = nullptr;
        for (const auto& candidate : m_data.overallResults) {
            if (candidate->GetName() == item->GetName()) {
                overall = candidate.get();
                break;
            }
        }
        if (!overall) {
            // The first result of a scenario is copied, so its overall item takes on that result's
            // name, group, version and iteration.
            m_data.overallResults.push_back(std::make_unique<ResultItem>(*item));
            overall = m_data.overallResults.back().get();
            overall->SetScore(item->HasScore() ? item->GetScore() : ResultItem::kNoScore);
        } else {
            // One missing score turns the sum into kNoScore for good, because HasScore is false
            // from then on.
            overall->SetScore(overall->HasScore() && item->HasScore() ? overall->GetScore() + item->GetScore()
                                                                        : ResultItem::kNoScore);
            // The iteration follows the latest result, so the check below sees the scenario's last
            // iteration number.
            overall->SetIteration(item->GetIteration());
        }
        ++scoreCounts[item->GetName()];
    }
    bool allScored = true;
    for (const auto& overall : m_data.overallResults) {
        if (!overall->HasScore()) {
            wxLogVerbose("%s: cannot generate overall score since an invalid scenario score exists", where);
            allScored = false;
            continue;
        }
        // A scenario whose last result has an iteration below 1 gets no mean.
        if (overall->GetIteration() < 1) {
            wxLogVerbose("%s: cannot generate overall score since a scenario has 0 iterations", where);
            overall->SetScore(ResultItem::kNoScore);
            allScored = false;
            continue;
        }
        // The mean of the scores there are: an iteration without a result
        // does not count as a score of zero.
        overall->SetScore(overall->GetScore() / scoreCounts[overall->GetName()]);
        // Each mean overwrites the overall performance, so it ends as the mean of the last
        // scenario scored unless a failure resets it below.
        m_data.overallPerformance = overall->GetScore();
    }
    // A missing mean clears the overall performance and records the score error, yet the call
    // still returns true.
    if (!allScored) {
        m_data.overallPerformance = ResultItem::kNoScore;
        RecordScoreFailure();
    }
    return true;
}

bool ResultsFile::GenerateOverallScore(const GroupItemList& groups)
{
    const wxString where = "ResultsFile::GenerateOverallScore";
    m_data.overallPerformance = ResultItem::kNoScore;
    if (!m_data.valid) {
        wxLogVerbose("%s: cannot generate overall score for invalid results file", where);
        return false;
    }
    // A null group fails the call before any score is combined.
    for (const GroupItem* group : groups) {
        if (!group) {
            wxLogVerbose("%s: invalid group", where);
            return false;
        }
    }
    // The geometric mean, summed as logarithms so that many large scores
    // cannot overflow the product.
    double logSum = 0.0;
    int count = 0;
    bool allScored = true;
    for (const auto& overall : m_data.overallResults) {
        // Scenarios whose group is not found, or does not count toward the overall score, are
        // skipped.
        const GroupItem* group = FindGroupItem(groups, overall->GetGroup());
        if (!group || !group->IsOverall())
            continue;
        ++count;
        if (overall->HasScore())
            logSum += std::log(overall->GetScore());
        else
            allScored = false;
    }
    // With no scenario counted, the overall performance stays kNoScore and no error is recorded.
    if (count < 1) {
        wxLogVerbose("%s: cannot generate overall score since no required scenarios were found", where);
        return true;
    }
    // Example: means of 4 and 9 give a log sum of ln 36, which divided by 2 gives ln 6, so the
    // mean is 6.
    const double mean = std::exp(logSum / count);
    // A non-finite mean counts as a failure in the same way as a missing score.
    if (!allScored || !std::isfinite(mean)) {
        wxLogVerbose("%s: cannot generate overall score since an invalid scenario score exists", where);
        RecordScoreFailure();
        return true;
    }
    m_data.overallPerformance = mean;
    return true;
}

double ResultsFile::GetScenarioScore(const wxString& name, int iteration) const
{
    if (iteration < 0)
        return ResultItem::kNoScore;
    // For iteration 0 the overall list is searched, and there the item's own iteration is not
    // compared.
    const ResultItemList& items = iteration == 0 ? m_data.overallResults : m_data.iterationResults;
    // The iteration first: the report asks for every iteration of a long run,
    // and comparing names as well would cost a string comparison an item.
    for (const auto& item : items) {
        if ((iteration == 0 || item->GetIteration() == iteration) && item->GetName() == name)
            return item->GetScore();
    }
    return ResultItem::kNoScore;
}

wxArrayString ResultsFile::GetScenarioNames() const
{
    wxArrayString names;
    for (const auto& item : m_data.iterationResults) {
        // Only results of iteration 1 are listed, in the order they are stored. A scenario without
        // a result in iteration 1 does not appear.
        if (item->GetIteration() == 1)
            names.Add(item->GetName());
    }
    return names;
}
