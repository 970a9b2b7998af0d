// The idle and idle-task requests, answered by a Harness over the in-process
// pair, with the installation's idle-task program and dimming helpers.
#include "platform/FakeSystem.h"
#include "tests/harness/ScenarioTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

using namespace scenariotest;

namespace {

// The answer type for RequestProcessIdleTasks; a plain idle request is answered with 0x2004.
constexpr int kIdleTasksAnswer = 0x2009;

class IdleActionsTest : public ::testing::Test {
protected:
    // preidle and postidle are the waits before and after the idle-task program, in seconds at the
    // test's scale.
    MessageData IdleTasks(int preidle, int postidle)
    {
        MessageData request(MessageType::RequestProcessIdleTasks);
        request.SetLong("preidle", preidle);
        request.SetLong("postidle", postidle);
        return request;
    }

    // The events HoldBright recorded ("hold", "release"), in order.
    wxArrayString DimmingEvents() const
    {
        // Each line of dimming.log in the run folder is one event. Only the text before the first
        // comma is kept, and blank lines, such as the one after the last newline, are skipped.
        wxArrayString events;
        for (const wxString& line : wxSplit(testsupport::TempFolder::Read(installation.RunFolder() + "/dimming.log"),
                                            '\n', '\0'))
            if (!line.empty())
                events.push_back(line.BeforeFirst(','));
        return events;
    }

    TestInstallation installation;
    HarnessRig rig;
};

TEST_F(IdleActionsTest, AnIdleRequestIsAnsweredAtOnceWithItsTimes)
{
    MessageData request(MessageType::RequestIdle);
    request.SetLong("waittime", 600);
    request.SetLong("measuretime", 45);
    rig.Send(request);
    const MessageData answer = rig.Await(0x2004);
    ASSERT_EQ(answer.GetType(), 0x2004);
    EXPECT_EQ(StatusOf(answer), 0);
    EXPECT_EQ(TextOf(answer, "waittime"), "600");
    EXPECT_EQ(TextOf(answer, "measuretime"), "45");
    EXPECT_TRUE(rig.SawStatus("Idle"));
    // A plain idle request leaves input unblocked.
    EXPECT_FALSE(platform::InputBlocker().IsBlocked());
}

TEST_F(IdleActionsTest, IdleTasksRunBetweenTheirWaitsWithTheDisplayHeld)
{
    rig.Send(IdleTasks(2, 3));
    const MessageData answer = rig.Await(kIdleTasksAnswer);
    ASSERT_EQ(answer.GetType(), kIdleTasksAnswer);
    EXPECT_EQ(StatusOf(answer), 0) << TextOf(answer, "errormessage");
    EXPECT_EQ(TextOf(answer, "preidle"), "2");
    EXPECT_EQ(TextOf(answer, "postidle"), "3");
    // One hold and one release in all: the display is held across both waits and the program, not
    // once per wait.
    EXPECT_EQ(DimmingEvents(), wxArrayString(wxSplit("hold,release", ',')));
    EXPECT_FALSE(platform::InputBlocker().IsBlocked());
}

TEST_F(IdleActionsTest, AMissingIdleTaskProgramFailsTheRequest)
{
    // The copy's bin links to the build's programs: without its link the program is missing.
    ASSERT_TRUE(wxRemoveFile(installation.Path("bin/ProcessIdleTasks")));
    // With the link gone, the request ends with 1007 and this fixed message.
    rig.Send(IdleTasks(0, 0));
    const MessageData answer = rig.Await(kIdleTasksAnswer);
    EXPECT_EQ(StatusOf(answer), 1007);
    EXPECT_EQ(TextOf(answer, "errormessage"), "Failed to launch process idle tasks");
}

TEST_F(IdleActionsTest, AHaltDuringTheFirstWaitReleasesTheDisplayAndStartsNothing)
{
    auto system = std::make_unique<platform::FakeSystem>();
    system->language = platform::kLanguageGerman;
    platform::InstallSystem(std::move(system));
    testsupport::LogCapture log;
    // 600 s at the test scale: a minute, far beyond the halt.
    rig.Send(IdleTasks(600, 0));
    // The German status text shows that it follows the installed system's language. Seeing it
    // means the first wait has begun, with input blocked.
    ASSERT_TRUE(rig.WaitForStatus(wxString::FromUTF8("Leerlauf für 600 Sekunden")));
    EXPECT_TRUE(platform::InputBlocker().IsBlocked());

    rig.Send(MessageData(MessageType::InterruptHalt));
    const MessageData answer = rig.Await(kIdleTasksAnswer);
    ASSERT_EQ(answer.GetType(), kIdleTasksAnswer);
    // A halt answers -1, input is unblocked and the display is released once. The program never
    // ran, since the log has no "Process Idle Task".
    EXPECT_EQ(StatusOf(answer), -1);
    EXPECT_FALSE(platform::InputBlocker().IsBlocked());
    EXPECT_EQ(DimmingEvents(), wxArrayString(wxSplit("hold,release", ',')));
    EXPECT_FALSE(log.Contains("Process Idle Task"));
    // Removes the German FakeSystem so that later tests get the default system.
    platform::InstallSystem(nullptr);
}

}  // namespace
