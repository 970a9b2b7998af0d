/*
 * Exercises the run definition reader and its step cursor. Each Load writes the given step
 * elements through AggregationXml into one file, signs it with key 4 and reads it back with
 * verification, so every table row starts from a freshly read file. Walk sets the iteration count,
 * the current iteration and the continuous flag, rewinds, and pulls steps one at a time into a
 * trace string that the tables compare against. Other tests cover several further paths: seeking
 * to a failed step and asking for the last checkpoint, reading group and step attributes, and
 * refusing unreadable or unsigned files. The rest count scripts or explain unrunnable groups
 * through FakeScenarios, which answers scenario reads from in-memory maps.
 */
#include "controller/Aggregation.h"
#include "controller/AggregationKeywords.h"
#include "core/ConfigFile.h"
#include "core/KeyFile.h"
#include "tests/controller/ControllerTestSupport.h"

#include <map>
#include <set>
#include <vector>

namespace {

using controllertest::AggregationXml;
using controllertest::InstallationTest;

// Keeps one Aggregation for the whole test. Table-driven tests call Load once per row, so each
// row's Read replaces the previous steps before the cursor is used again.
class AggregationTest : public InstallationTest {
protected:
    // Writes and signs the file, then reads it with verification.
    void Load(const std::vector<wxString>& steps)
    {
        const wxString path = WriteFile("Config/Run.agt", AggregationXml(steps));
        // Signing comes before the verified Read below. An unsigned file read with verification is
        // refused, as the "failed to validate aggregation signature" row of the refusal test
        // shows.
        ASSERT_TRUE(SignXmlFile(path, GetKey(4), wxString(), "aggregation"));
        ASSERT_TRUE(m_aggregation.Read(path, true));
    }

    // Every step the walk yields as "index" or, inside the iteration block,
    // "index@iteration"; at most `limit` steps.
    wxString Walk(int iterationCount, int currentIteration, bool continuous, int limit = 10)
    {
        m_aggregation.SetIterationCount(iterationCount);
        m_aggregation.SetCurrentIteration(currentIteration);
        m_aggregation.SetContinuous(continuous);
        // Rewind sends the cursor back to the start, so each row walks from the first step even
        // though the same object was walked in the row before.
        m_aggregation.Rewind();
        wxString walk;
        bool stay = true;  // the first step stands under the cursor after a rewind
        for (int taken = 0; taken < limit; ++taken) {
            // With stay true, the step already under the cursor is returned. With false, the
            // cursor moves on, skipping steps whose group is not selected.
            const MeasureItem* step = m_aggregation.NextMeasureItem(stay);
            stay = false;
            // A null step means the run is over, so the trace ends with "end". This is how the
            // cases see that steps after the iteration block are never reached.
            if (!step)
                return walk + "end";
            walk << step->GetIndex();
            // The iteration is read after the step is fetched, so it is the pass that step belongs
            // to. In the "iterations" case, the fifth step prints as "2@2".
            if (step->IsInIteration())
                walk << "@" << m_aggregation.GetCurrentIteration();
            walk << " ";
        }
        // Reaching `limit` without an end appends "...". Only the continuous case, whose block
        // keeps repeating, hits it at the default of 10.
        return walk + "...";
    }

    Aggregation m_aggregation;
};

const wxString kIdle = "<idle waittime=\"5\"/>";
// In the group "off", which the walk cases show being skipped and whose selected flag reads false.
const wxString kIdleOff = "<idle group=\"off\"/>";
const wxString kCheckpoint = "<checkpoint/>";
// A scenario step in the selected group "on", used as the failing step in the retry cases.
const wxString kScenario = "<scenario section=\"scripts\" group=\"on\">Office.xml</scenario>";

// One row of the walk table. `expected` is the trace Walk builds, in which "[" and "]" take no
// step index.
struct WalkCase {
    const char* name;
    std::vector<wxString> steps;
    int iterationCount;
    int currentIteration;
    bool continuous;
    wxString expected;
};

TEST_F(AggregationTest, WalksStepsOverTheIterations)
{
    // Step indices count only real steps, so the block markers take none. In "iterations", the
    // four idle steps are 0 to 3, and steps 2 and 3 repeat for iterations 1 to 3. A current
    // iteration of 0 adds a pass numbered 0 before the counted ones. A continuous run repeats the
    // block past its count until the walk limit stops it.
    const WalkCase cases[] = {
        {"iterations", {kIdle, kIdle, "[", kIdle, kIdle, "]"}, 3, 1, false, "0 1 2@1 3@1 2@2 3@2 2@3 3@3 end"},
        {"conditioning pass first", {kIdle, "[", kIdle, "]"}, 2, 0, false, "0 1@0 1@1 1@2 end"},
        {"continuous", {kIdle, "[", kIdle, kIdle, "]"}, 1, 1, true, "0 1@1 2@1 1@2 2@2 1@3 2@3 1@4 2@4 1@5 ..."},
        {"unselected steps skipped", {kIdleOff, kIdle, "[", kIdleOff, kIdle, kIdleOff, "]"}, 2, 1, false,
         "1 3@1 3@2 end"},
        {"steps after the block never reached", {"[", kIdle, "]", kIdle}, 2, 1, false, "0@1 0@2 end"},
        {"block without selectable steps ends a continuous run", {kIdle, "[", kIdleOff, "]"}, 1, 1, true, "0 end"},
        {"no block", {kIdle, kIdle}, 3, 1, false, "0 1 end"},
        {"unknown group is selectable", {"<idle group=\"none\"/>", kIdleOff}, 1, 1, false, "0 end"},
        {"first step unselectable", {kIdleOff, "[", kIdle, "]"}, 1, 1, false, "1@1 end"},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.steps);
        EXPECT_EQ(c.expected, Walk(c.iterationCount, c.currentIteration, c.continuous));
    }
}

// One retry row: the cursor is put on `failedIndex`, and `found` says whether a checkpoint may be
// retried from.
struct RetryCase {
    const char* name;
    std::vector<wxString> steps;
    int failedIndex;
    bool found;
    int checkpointIndex;  // where the cursor stands after a retry was found
    int nextIndex;        // the step sent after the checkpoint
};

TEST_F(AggregationTest, RetriesFromTheLastCheckpointOnTheSameSideOfTheBlock)
{
    // A checkpoint counts only when it lies on the same side of the iteration block as the failed
    // step. One before the block does not serve a failure inside it, and one inside the block does
    // not serve a failure after it. The failed step may itself be the checkpoint, and of two
    // candidates the later one (index 2) wins.
    const RetryCase cases[] = {
        {"checkpoint before the step", {kIdle, kCheckpoint, kScenario, kIdle}, 3, true, 1, 2},
        {"checkpoint in the block", {kIdle, "[", kCheckpoint, kScenario, kIdle, "]"}, 3, true, 1, 2},
        {"failed step is the checkpoint", {"[", kCheckpoint, kScenario, "]"}, 0, true, 0, 1},
        {"latest of two checkpoints", {kCheckpoint, kIdle, kCheckpoint, kScenario}, 3, true, 2, 3},
        {"checkpoint before the block", {kIdle, kCheckpoint, "[", kScenario, kIdle, "]"}, 2, false, -1, -1},
        {"checkpoint first, block next", {kCheckpoint, "[", kScenario, "]"}, 1, false, -1, -1},
        {"checkpoint in the block, failure after it", {"[", kCheckpoint, "]", kIdle}, 1, false, -1, -1},
        {"no checkpoint", {kIdle, kScenario}, 1, false, -1, -1},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.steps);
        // Iteration 2 of 3 is set so the check at the end of the row can show that a retry stays
        // in the same iteration.
        m_aggregation.SetIterationCount(3);
        m_aggregation.SetCurrentIteration(2);
        // Seeking puts the cursor on the failed step, which is where the search for a checkpoint
        // starts.
        ASSERT_TRUE(m_aggregation.SeekMeasureItem(c.failedIndex));
        EXPECT_EQ(c.found, m_aggregation.NavigateToLastCheckpoint());
        if (!c.found)
            continue;
        EXPECT_EQ(c.checkpointIndex, m_aggregation.GetCurrentMeasureItem()->GetIndex());
        // Moving on from the checkpoint gives the step sent next; in "checkpoint before the step"
        // that is the scenario at index 2.
        const MeasureItem* next = m_aggregation.NextMeasureItem(false);
        ASSERT_NE(nullptr, next);
        EXPECT_EQ(c.nextIndex, next->GetIndex());
        EXPECT_EQ(2, m_aggregation.GetCurrentIteration());
    }
}

TEST_F(AggregationTest, CrossingTheBlockBoundaryIsLogged)
{
    // The checkpoint (index 0) lies before the block and the scenario (index 1) inside it, so the
    // retry is refused and the reason is logged.
    Load({kCheckpoint, "[", kScenario, "]"});
    ASSERT_TRUE(m_aggregation.SeekMeasureItem(1));
    EXPECT_FALSE(m_aggregation.NavigateToLastCheckpoint());
    EXPECT_TRUE(m_log.Contains("Aggregation::NavigateToLastCheckpoint: crossed iteration boundaries"));
}

TEST_F(AggregationTest, ReadsNamesGroupsAndStepSettings)
{
    Load({"<processidletasks preidle=\"60\" postidle=\"120\"/>", "[",
          "<scenario section=\"verify\" group=\"on\" waittime=\"7\" measuretime=\"8\">A.xml</scenario>",
          "<battery pollinterval=\"30\"/>", "]"});
    EXPECT_EQ("Run", m_aggregation.GetName());
    EXPECT_EQ("2.1", m_aggregation.GetVersion());
    EXPECT_EQ("after-run --all", m_aggregation.GetAutomation());

    // Two groups come from the file, "on" first. Indices 0 and 1 pick them here and in the later
    // tests.
    const GroupItemList groups = m_aggregation.GetGroups();
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ("On", groups[0]->GetDisplayName());
    EXPECT_EQ("workload", groups[0]->GetType());
    EXPECT_TRUE(groups[0]->IsRequired() && groups[0]->IsSelected() && groups[0]->IsOverall());
    // Flags hold only for the exact text "true"; a missing one is false.
    EXPECT_FALSE(groups[1]->IsRequired() || groups[1]->IsSelected() || groups[1]->IsOverall());
    // FindGroupItem matches the id exactly: "off" finds the second group, and "OFF" finds none.
    EXPECT_EQ(groups[1], FindGroupItem(groups, "off"));
    EXPECT_EQ(nullptr, FindGroupItem(groups, "OFF"));

    // Three steps, since the block markers are not steps. The first sits outside the block and the
    // other two inside it.
    const MeasureItemList& steps = m_aggregation.GetMeasureItems();
    ASSERT_EQ(3u, steps.size());
    EXPECT_EQ(60, steps[0]->GetPreIdle());
    EXPECT_EQ(120, steps[0]->GetPostIdle());
    EXPECT_FALSE(steps[0]->IsInIteration());
    EXPECT_EQ(1, steps[1]->GetIndex());
    EXPECT_TRUE(steps[1]->IsInIteration());
    EXPECT_EQ("scenario", steps[1]->GetKeyword());
    EXPECT_EQ("A.xml", steps[1]->GetValue());
    EXPECT_EQ("verify", steps[1]->GetSection());
    EXPECT_EQ(groups[0], steps[1]->GetGroup());
    // Wait and measure times come from the scenario step's own attributes.
    EXPECT_EQ(7, steps[1]->GetWaitTime());
    EXPECT_EQ(8, steps[1]->GetMeasureTime());
    EXPECT_EQ(30, steps[2]->GetPollInterval());
    // A step without a group attribute has no group.
    EXPECT_EQ(nullptr, steps[2]->GetGroup());
}

TEST_F(AggregationTest, RefusesFilesThatCannotBeReadOrVerified)
{
    const wxString unsignedPath = WriteFile("Config/Unsigned.agt", AggregationXml({kIdle}));
    const wxString signedPath = WriteFile("Config/Signed.agt", AggregationXml({kIdle}));
    ASSERT_TRUE(SignXmlFile(signedPath, GetKey(4), wxString(), "aggregation"));
    wxString tampered = ReadFile(signedPath);
    // Changes signed content after signing, so only a verified read can notice it.
    tampered.Replace("waittime=\"5\"", "waittime=\"6\"");
    const wxString tamperedPath = WriteFile("Config/Tampered.agt", tampered);
    // The first 200 characters cannot be parsed. Even a read without verification fails, with a
    // read error rather than a signature error.
    const wxString truncatedPath = WriteFile("Config/Truncated.agt", ReadFile(signedPath).Left(200));

    // `line` is the expected log text after the "Aggregation::Read: " prefix; it is checked only
    // on failing rows.
    struct Case {
        wxString path;
        bool verify;
        bool ok;
        wxString line;
    } cases[] = {
        {Path("Config/Missing.agt"), true, false, "aggregation file " + Path("Config/Missing.agt") + " does not exist"},
        {unsignedPath, true, false, "failed to validate aggregation signature"},
        {unsignedPath, false, true, ""},
        {tamperedPath, true, false, "failed to validate aggregation signature"},
        {truncatedPath, false, false, "unable to read aggregation file"},
        {signedPath, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Clearing the log per row keeps an earlier row's message from satisfying this row's
        // check.
        m_log.Clear();
        // A fresh object per row keeps each read independent of the rows before.
        Aggregation aggregation;
        EXPECT_EQ(c.ok, aggregation.Read(c.path, c.verify));
        if (!c.ok) {
            EXPECT_TRUE(m_log.Contains(wxString("Aggregation::Read: ") + c.line));
        }
    }
}

// Answers scenario reads from `counts`, keyed "file#section", and records the verify flag of the
// last call. A file in `unverified` is refused only when verification is asked for. A file and
// section missing from `counts` is refused in every case.
class FakeScenarios : public IScenarioSource {
public:
    bool Read(const wxString& fileName, const wxString& section, bool verify, ScenarioFacts& facts) override
    {
        lastVerify = verify;
        if (verify && unverified.count(fileName) > 0)
            return false;
        const auto found = counts.find(fileName + "#" + section);
        if (found == counts.end())
            return false;
        // The script count is written only on success; a refused read leaves `facts` untouched.
        facts.scriptCount = found->second;
        return true;
    }
    std::map<wxString, int> counts;
    // Files that read only without their signature checked.
    std::set<wxString> unverified;
    bool lastVerify = false;
};

TEST_F(AggregationTest, CountsTheScriptsOfTheRun)
{
    auto scenarios = std::make_shared<FakeScenarios>();
    // Keys combine file and section, so A.xml yields 2 scripts under "initialize" and 5 under
    // "scripts".
    scenarios->counts = {{"A.xml#initialize", 2}, {"A.xml#scripts", 5}, {"B.xml#scripts", 100}};
    Load({"<scenario section=\"initialize\" group=\"on\">A.xml</scenario>", "[",
          "<scenario section=\"scripts\" group=\"on\">A.xml</scenario>",
          "<scenario section=\"scripts\" group=\"off\">B.xml</scenario>", "]"});
    m_aggregation.SetScenarioSource(scenarios);
    m_aggregation.SetIterationCount(3);
    // Initialize runs once outside the block, and A.xml's scripts run once per iteration. B.xml is
    // in the unselected group "off", so its 100 are left out: 2 + 5 * 3 = 17. A first argument of
    // true reaches the source as verify=true.
    EXPECT_EQ(2 + 5 * 3, m_aggregation.GetTotalScripts(true, false));
    EXPECT_TRUE(scenarios->lastVerify);
    // With the second argument true, one more pass of the block is counted: 2 + 5 * 4 = 22. The
    // first argument false reaches the source as verify=false.
    EXPECT_EQ(2 + 5 * 4, m_aggregation.GetTotalScripts(false, true));
    EXPECT_FALSE(scenarios->lastVerify);

    // A selected scenario whose file cannot be read makes the count unknown.
    m_aggregation.GetGroups()[1]->SetSelected(true);
    // Selecting "off" brings B.xml into the count. Removing its entry makes that read fail, so the
    // total becomes -1 and a log line names the file.
    scenarios->counts.erase("B.xml#scripts");
    EXPECT_EQ(-1, m_aggregation.GetTotalScripts(true, false));
    EXPECT_TRUE(m_log.Contains("Aggregation::GetTotalScripts: failed to read scenario file B.xml"));
}

// A run that could not read its scenarios must be refused before it changes
// anything: the reason names the file, or the group that is not available.
// Every step that hands the harness a scenario file counts, and a file that
// does not verify counts as one that cannot be read, unless the run is in
// debug mode.
TEST_F(AggregationTest, TellsWhyTheSelectedGroupsCannotRun)
{
    auto scenarios = std::make_shared<FakeScenarios>();
    // Steps keep the %BENCHMARK_DIR% placeholder. The expected reasons are built with Path(), so
    // the placeholder is expanded to the installation folder before a file is named.
    const wxString present = "%BENCHMARK_DIR%/Scenarios/Present.xml";
    const wxString altered = "%BENCHMARK_DIR%/Scenarios/Altered.xml";
    // Each file answers both under section "scripts" and under an empty section. Only scenario
    // steps carry a section attribute, so the other keywords are read with none.
    for (const char* section : {"scripts", ""}) {
        scenarios->counts[present + "#" + section] = 1;
        scenarios->counts[altered + "#" + section] = 1;
    }
    // Altered.xml reads only without verification, so it fails exactly in the rows with verify
    // true.
    scenarios->unverified = {altered};
    // Present and Altered exist on disk, while Absent.xml is never written. The "missing" reason
    // depends on the disk, and the "cannot be read" reason on the source.
    WriteFile("Scenarios/Present.xml", "<scenario/>");
    WriteFile("Scenarios/Altered.xml", "<scenario/>");
    const wxString missingWhy = "The scenario file " + Path("Scenarios/Absent.xml") + " is missing";
    const wxString alteredWhy = "The scenario file " + Path("Scenarios/Altered.xml") + " cannot be read or does not verify";
    struct Case {
        const char* keyword;  // of the step that names `on`
        const char* on;
        const char* off;
        bool selectOff;
        bool verify;
        wxString why;
    };
    const Case cases[] = {
        {"scenario", "Present.xml", "Absent.xml", false, true, ""},
        {"scenario", "Absent.xml", "Present.xml", false, true, missingWhy},
        {"scenario", "Altered.xml", "Present.xml", false, true, alteredWhy},
        {"scenario", "Altered.xml", "Present.xml", false, false, ""},
        {"security", "Altered.xml", "Present.xml", false, true, alteredWhy},
        {"security", "Absent.xml", "Present.xml", false, true, missingWhy},
        {"decrypt", "Altered.xml", "Present.xml", false, true, alteredWhy},
        {"encrypt", "Absent.xml", "Present.xml", false, true, missingWhy},
        {"encrypt", "Present.xml", "Altered.xml", false, true, ""},
        {"scenario", "Absent.xml", "Present.xml", true, true,
         "No group of the run is selected; group 'On' is not available: a scenario file of it is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("<%s>%s, verify %d", c.keyword, c.on, c.verify));
        // Only scenario steps get the section attribute.
        const wxString section = wxString(c.keyword) == "scenario" ? " section=\"scripts\"" : "";
        // Each step of the group that is on stands beside a scenario step
        // that can run, and so does every step of the group that is off.
        Load({wxString::Format("<%s%s group=\"on\">%%BENCHMARK_DIR%%/Scenarios/%s</%s>", c.keyword, section, c.on,
                               c.keyword),
              "<scenario section=\"scripts\" group=\"on\">" + present + "</scenario>",
              wxString::Format("<%s%s group=\"off\">%%BENCHMARK_DIR%%/Scenarios/%s</%s>", c.keyword, section, c.off,
                               c.keyword)});
        m_aggregation.SetScenarioSource(scenarios);
        if (c.selectOff) {
            // The command line deselects a group that is not available.
            m_aggregation.GetGroups()[0]->SetSelected(false);
        }
        // An empty reason means the selected groups can run. Rows whose missing or altered file
        // sits in the unselected group "off" give none, because that group is not checked.
        EXPECT_EQ(c.why, m_aggregation.WhySelectedGroupsCannotRun(c.verify));
    }
}

TEST_F(AggregationTest, GroupsWithMissingScenarioFilesAreNotRunnable)
{
    const wxString present = WriteFile("Scenarios/Present.xml", "<scenario/>");
    Load({"<scenario section=\"scripts\" group=\"on\">%BENCHMARK_DIR%/Scenarios/Present.xml</scenario>",
          "<scenario section=\"scripts\" group=\"off\">%BENCHMARK_DIR%/Scenarios/Absent.xml</scenario>"});
    const GroupItemList groups = m_aggregation.GetGroups();
    // A group whose scenario file is absent on disk is not runnable.
    EXPECT_TRUE(m_aggregation.IsGroupRunnable(groups[0]));
    EXPECT_FALSE(m_aggregation.IsGroupRunnable(groups[1]));
    EXPECT_EQ(1, m_aggregation.GetSelectedGroupCount());
    groups[1]->SetSelected(true);
    // The selected count takes only runnable groups, so selecting the unrunnable "off" group
    // leaves it at 1.
    EXPECT_EQ(1, m_aggregation.GetSelectedGroupCount());
}

// Keyword lookup is exact and case-sensitive: "Reboot" gives 0, and so does
// StepKeyword::Initialize.
TEST(AggregationKeywordMapTest, MapsKeywordsToRequests)
{
    EXPECT_EQ(0x1001, Aggregation::LookupMessageType("reboot"));
    EXPECT_EQ(0x1005, Aggregation::LookupMessageType("scenario"));
    EXPECT_EQ(0x100A, Aggregation::LookupMessageType("checkpoint"));
    EXPECT_EQ(0x1017, Aggregation::LookupMessageType("prefetchfolder"));
    EXPECT_EQ(0x101A, Aggregation::LookupMessageType("systeminfo"));
    EXPECT_EQ(0x1020, Aggregation::LookupMessageType("runsystemconfig"));
    EXPECT_EQ(0x20001, Aggregation::LookupMessageType("battery"));
    EXPECT_EQ(0, Aggregation::LookupMessageType(StepKeyword::Initialize));
    EXPECT_EQ(0, Aggregation::LookupMessageType("Reboot"));
}

}  // namespace
