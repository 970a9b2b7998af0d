// A harness that closes the connection before answering (a server that
// refuses this controller, or does not allow it): the run ends with what
// happened, and it asks to put settings back only when it may have changed
// some.
#include "controller/ControllerState.h"
#include "core/ErrorCodeTexts.h"
#include "tests/controller/ControllerFixture.h"

namespace {

using namespace controllertest;

const wxString kClosedBeforeAnswering =
    "Lost connection to the harness: it closed the connection before answering (it refused this controller, or "
    "does not allow it; the window of Tidewell 2014 Server on the notebook says why)";

TEST_F(ControllerTest, AHarnessThatClosesBeforeAnsweringIsToldAndOnlyARunThatChangedSomethingAsksToRestore)
{
    const auto drop = [this](MessageData&) {
        harness_->Drop();
        return false;
    };
    const auto answer = [](MessageData&) { return true; };
    const struct {
        const char* name;
        std::vector<ScriptedHarness::Answer> options;  // the answers to the options requests, in turn
        ScriptedHarness::Answer checkpoint;
        bool resumed;  // started again after the notebook's restart
        wxString message;
        bool changedNothing;
    } cases[] = {
        {"refused at the start of the run", {drop}, answer, false, kClosedBeforeAnswering, true},
        {"refused when the run resumes after the notebook's restart", {drop}, answer, true, kClosedBeforeAnswering,
         false},
        {"refused after the notebook's restart within the run", {answer, drop}, answer, false,
         kClosedBeforeAnswering, false},
        {"lost after answering", {answer}, drop, false, ErrorCodeTexts().GetText(2003), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Load({kCheckpoint, kReboot, kScenario});
        State().SetLocal(false);
        State().SetIpAddress("127.0.0.1");
        if (c.resumed) {
            // As the reboot step left it.
            State().SetFirstRun(false);
            State().SetRestartFrom("boot-1");
        }
        for (const auto& options : c.options)
            harness_->Script(MessageType::RequestSetOptions, options);
        harness_->Script(MessageType::RequestCheckpoint, c.checkpoint);
        StartRun();
        ASSERT_TRUE(RunToEnd());

        const auto results = ReadResults();
        EXPECT_EQ(2003, results->GetErrorCode());
        EXPECT_EQ(c.message, results->GetErrorMessage());
        EXPECT_EQ(c.changedNothing, State().GetChangedNothing());
    }
}

}  // namespace
