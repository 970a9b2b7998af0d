// The run definitions and scenario files that the build's installation ships,
// read as the controller reads them: signatures verified, script counts taken
// from the real scenario files.
#include "controller/Aggregation.h"
#include "controller/Controller.h"
#include "controller/ScenarioSource.h"
#include "core/Xml2Schema.h"
#include "harness/Scenario.h"
#include "tests/controller/ControllerTestSupport.h"
#include "tests/controller/ScriptedRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const wxString kProductivity = "%BENCHMARK_DIR%/Scenarios/Productivity/Productivity.xml";

class InstalledRunTest : public ::testing::Test {
protected:
    void SetUp() override { Xml2Schema::FreeSearchPath(); }
    void TearDown() override { Xml2Schema::FreeSearchPath(); }

    // Reads Config/<name> of the installation with its signature verified.
    std::unique_ptr<Aggregation> ReadInstalled(const wxString& name)
    {
        auto aggregation = std::make_unique<Aggregation>();
        EXPECT_TRUE(aggregation->Read(wxString(TW_BENCHMARK_DIR) + "/Config/" + name, true));
        return aggregation;
    }

    // The steps of a whole run, "keyword" (a scenario step as
    // "scenario:section") each, "@iteration" added inside the block; "..."
    // after `limit` steps.
    static wxString Walk(Aggregation& aggregation, int iterationCount, int currentIteration, bool continuous,
                         int limit = 60)
    {
        aggregation.SetIterationCount(iterationCount);
        aggregation.SetCurrentIteration(currentIteration);
        aggregation.SetContinuous(continuous);
        aggregation.Rewind();
        wxString walk;
        bool stay = true;
        for (int taken = 0; taken < limit; ++taken) {
            const MeasureItem* step = aggregation.NextMeasureItem(stay);
            stay = false;
            if (!step)
                return walk + "end";
            EXPECT_NE(0, Aggregation::LookupMessageType(step->GetKeyword())) << step->GetKeyword();
            walk << step->GetKeyword();
            if (!step->GetSection().empty())
                walk << ":" << step->GetSection();
            if (step->IsInIteration())
                walk << "@" << aggregation.GetCurrentIteration();
            walk << " ";
        }
        return walk + "...";
    }

    static const MeasureItem* FindStep(const Aggregation& aggregation, const wxString& keyword)
    {
        for (const auto& step : aggregation.GetMeasureItems()) {
            if (step->GetKeyword() == keyword)
                return step.get();
        }
        return nullptr;
    }

    testsupport::ScopedEnv benchmarkDir_{"BENCHMARK_DIR", TW_BENCHMARK_DIR};
};

TEST_F(InstalledRunTest, TheBenchmarkRunsOneGroupAfterConfiguringAndRestarting)
{
    const auto run = ReadInstalled("Tidewell2014.agt");
    EXPECT_EQ("Tidewell 2014", run->GetName());
    const GroupItemList groups = run->GetGroups();
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ("OP", groups[0]->GetId());
    EXPECT_EQ("Office Productivity", groups[0]->GetDisplayName());
    EXPECT_EQ("MC", groups[1]->GetId());
    EXPECT_EQ("Media Creation", groups[1]->GetDisplayName());
    // Start-up refuses a file that selects more than one group, and a
    // required group would join any group chosen with -s.
    EXPECT_EQ(1, run->GetSelectedGroupCount());
    EXPECT_TRUE(groups[0]->IsSelected());
    for (const GroupItem* group : groups)
        EXPECT_FALSE(group->IsRequired()) << group->GetId();

    // A restart by the configuration program resumes at the step after
    // index 0, so configuring must be that step.
    ASSERT_FALSE(run->GetMeasureItems().empty());
    EXPECT_EQ("runsystemconfig", run->GetMeasureItems().front()->GetKeyword());
    ASSERT_TRUE(FindStep(*run, "battery"));
    EXPECT_EQ(60, FindStep(*run, "battery")->GetPollInterval());
    ASSERT_TRUE(FindStep(*run, "processidletasks"));
    EXPECT_EQ(60, FindStep(*run, "processidletasks")->GetPreIdle());
    EXPECT_EQ(120, FindStep(*run, "processidletasks")->GetPostIdle());

    // A conditioning pass (iteration 0) and one measured iteration of
    // office productivity.
    EXPECT_EQ("runsystemconfig systeminfo checkpoint security prefetchfolder reboot verifysettings "
              "processidletasks checkpoint decrypt scenario:initialize encrypt "
              "checkpoint@0 battery@0 decrypt@0 scenario:scripts@0 scenario:verify@0 encrypt@0 checkpoint@0 "
              "checkpoint@1 battery@1 decrypt@1 scenario:scripts@1 scenario:verify@1 encrypt@1 checkpoint@1 end",
              Walk(*run, 1, 0, false));

    // Scripts of the scenario files: Productivity 1 + 5 + 1, MediaCreation 1 + 3 + 1.
    run->SetIterationCount(3);
    EXPECT_EQ(1 + 3 * (5 + 1), run->GetTotalScripts(true, false));
    EXPECT_EQ(1 + 4 * (5 + 1), run->GetTotalScripts(true, true));

    // Media creation alone ("-s MC") walks and counts only its own steps.
    groups[0]->SetSelected(false);
    groups[1]->SetSelected(true);
    EXPECT_EQ(1 + 3 * (3 + 1), run->GetTotalScripts(true, false));
    EXPECT_EQ("runsystemconfig systeminfo checkpoint security prefetchfolder reboot verifysettings "
              "processidletasks checkpoint decrypt scenario:initialize encrypt "
              "checkpoint@1 battery@1 checkpoint@1 decrypt@1 scenario:scripts@1 scenario:verify@1 encrypt@1 end",
              Walk(*run, 1, 1, false));
}

// The run stores the selected group's display name and each scenario's
// results under the scenario's name; the report finds the scores only where
// the two are the same.
TEST_F(InstalledRunTest, EveryGroupsScenariosCarryTheGroupsDisplayName)
{
    const auto run = ReadInstalled("Tidewell2014.agt");
    for (const auto& step : run->GetMeasureItems()) {
        if (step->GetKeyword() != "scenario")
            continue;
        SCOPED_TRACE(step->GetValue().ToStdString());
        ASSERT_TRUE(step->GetGroup());
        Scenario scenario;
        ASSERT_TRUE(scenario.Read(step->GetValue(), true));
        EXPECT_EQ(step->GetGroup()->GetDisplayName(), scenario.GetName());
    }
}

TEST_F(InstalledRunTest, TheDemoDescribesTheMachineRestartsThenRepeatsOnBatteryWithShortPolls)
{
    const auto demo = ReadInstalled("Demo.agt");
    ASSERT_EQ(1u, demo->GetGroups().size());
    EXPECT_EQ(1, demo->GetSelectedGroupCount());
    const MeasureItem* battery = FindStep(*demo, "battery");
    ASSERT_TRUE(battery);
    EXPECT_TRUE(battery->IsInIteration());
    EXPECT_GE(battery->GetPollInterval(), 1);
    EXPECT_LE(battery->GetPollInterval(), 10);

    // In a battery run the block repeats until the controller ends the run.
    EXPECT_EQ("systeminfo checkpoint scenario:initialize reboot checkpoint@1 battery@1 scenario:scripts@1 "
              "checkpoint@2 battery@2 scenario:scripts@2 ...",
              Walk(*demo, 1, 1, true, 10));

    demo->SetIterationCount(2);
    EXPECT_EQ(1 + 2 * 3, demo->GetTotalScripts(true, false));
}

TEST_F(InstalledRunTest, TheControllerAndItsAggregationShareOneScenarioReader)
{
    // By default both read the installed files.
    Controller controller(nullptr);
    controller.SetAggregation(ReadInstalled("Demo.agt").release());
    controller.GetAggregation()->SetIterationCount(2);
    EXPECT_EQ(1 + 2 * 3, controller.GetAggregation()->GetTotalScripts(true, false));
    ScenarioFacts facts;
    EXPECT_TRUE(controller.GetScenarioSource().Read(kProductivity, "scripts", true, facts));
    EXPECT_EQ(5, facts.scriptCount);

    // A reader set on the controller serves the aggregation it holds and
    // every one set later (the fake counts two scripts per "scripts" section).
    controller.SetScenarioSource(std::make_shared<controllertest::FakeScenarios>());
    EXPECT_EQ(2 * 2, controller.GetAggregation()->GetTotalScripts(true, false));
    controller.SetAggregation(ReadInstalled("Demo.agt").release());
    controller.GetAggregation()->SetIterationCount(3);
    EXPECT_EQ(3 * 2, controller.GetAggregation()->GetTotalScripts(true, false));
}

TEST_F(InstalledRunTest, TheScenarioFileSourceHandsOnASignedDocument)
{
    ScenarioFileSource source;
    ScenarioFacts facts;
    ASSERT_TRUE(source.Read(kProductivity, "scripts", true, facts));
    EXPECT_EQ(5, facts.scriptCount);
    EXPECT_EQ(1, facts.minIterations);
    // The harness checks the signature of the document it is sent.
    Scenario sent;
    ASSERT_TRUE(sent.Load(facts.document.utf8_string(), true));
    EXPECT_EQ("Office Productivity", sent.GetName());
    EXPECT_EQ(5, sent.GetScriptCount("scripts"));

    // Section names are exact; one the scenario does not know has no scripts.
    facts.scriptCount = 7;
    ASSERT_TRUE(source.Read(kProductivity, "Scripts", true, facts));
    EXPECT_EQ(0, facts.scriptCount);
}

TEST_F(InstalledRunTest, TheScenarioFileSourceRefusesMissingAndAlteredFiles)
{
    const testsupport::TempFolder folder;
    Scenario original;
    ASSERT_TRUE(original.Read(kProductivity, true));
    wxString text = original.GetDocument()->ToString(true);
    ASSERT_EQ(1, text.Replace("<timeout>120</timeout>", "<timeout>9999</timeout>"));
    const wxString altered = folder.Write("Altered.xml", text);

    const struct Case {
        wxString file;
        bool verify;
        bool read;
    } cases[] = {
        {folder.File("Missing.xml"), false, false},
        {altered, true, false},
        {altered, false, true},  // debug runs read without verification
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.verify ? " verified" : " unverified"));
        ScenarioFacts facts;
        EXPECT_EQ(c.read, ScenarioFileSource().Read(c.file, "initialize", c.verify, facts));
        if (c.read) {
            EXPECT_EQ(1, facts.scriptCount);
        }
    }
}

}  // namespace
