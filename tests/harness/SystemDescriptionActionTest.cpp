// The system-description request answered by a Harness over the in-process
// pair, with the installation's system-information library.
#include "core/Xml2Document.h"
#include "tests/harness/ScenarioTestSupport.h"

#include <gtest/gtest.h>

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

}  // namespace
