// The system-description request answered by a Harness over the in-process
// pair, with the installation's system-information library.
#include "core/Xml2Document.h"
#include "tests/harness/ScenarioTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace scenariotest;

namespace {

constexpr int kSystemDescriptionAnswer = 0x201A;

class SystemDescriptionActionTest : public ::testing::Test {
protected:
    // The answered "doc", validated, into `doc`.
    void Describe(bool nosysinfo, bool debug, Xml2Document& doc)
    {
        MessageData request(MessageType::RequestGetSystemDescription);
        request.SetBool("nosysinfo", nosysinfo);
        request.SetBool("debug", debug);
        rig.Send(request);
        const MessageData answer = rig.Await(kSystemDescriptionAnswer);
        EXPECT_EQ(answer.GetType(), kSystemDescriptionAnswer);
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_FALSE(platform::InputBlocker().IsBlocked());
        EXPECT_TRUE(doc.LoadFromString(TextOf(answer, "doc"), true));
    }

    TestInstallation installation;
    HarnessRig rig;
};

TEST_F(SystemDescriptionActionTest, NoSysinfoInDebugModeAnswersAnEmptySysinfo)
{
    Xml2Document doc;
    Describe(true, true, doc);
    EXPECT_EQ(doc.GetRoot().GetName(), "sysinfo");
    EXPECT_FALSE(doc.GetRoot().GetFirstChild().IsValid());
}

TEST_F(SystemDescriptionActionTest, NoSysinfoAloneStillCollectsTheWholeDescription)
{
    Xml2Document doc;
    Describe(true, false, doc);
    EXPECT_EQ(doc.SelectNode("/sysinfo/report").GetAttribute("Title"), "SIW SDK 2019 32-bit v9.2.0618");
    EXPECT_TRUE(doc.SelectNode("/sysinfo/additional/WindowsDefender/Status").IsValid());
}

// The report's copy goes to the run's own bin folder: a test's copy in the
// build's installation would ship with every installation copied from it.
TEST_F(SystemDescriptionActionTest, TheReportCopyStaysInTheTestsOwnInstallation)
{
    Xml2Document doc;
    Describe(false, false, doc);
    namespace fs = std::filesystem;
    const fs::path copy(installation.Path("bin/test.xml").utf8_string());
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(copy)));
    const fs::path built = fs::path(TW_BENCHMARK_DIR) / "bin/test.xml";
    EXPECT_FALSE(fs::exists(built) && fs::equivalent(copy, built)) << built;
}

}  // namespace
