// The server's log mirror: records shown locally and sent to connection 0.
#include "harness/ClientMessage.h"
#include "harness/Harness.h"
#include "harness/MessageType.h"
#include "server/NetLog.h"
#include "server/ServerMessage.h"
#include "tests/harness/HarnessTestSupport.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

using harnesstest::SocketSink;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

// Differs from Harness::kTransportEventId, so the server's sink and the controller's sink carry
// distinct ids.
constexpr int kControllerId = 1001;

class NetLogTest : public ::testing::Test {
protected:
    NetLogTest()
        : serverSink(Harness::kTransportEventId),
          server(&serverSink, Harness::kTransportEventId, "127.0.0.1", 0, AllowList::Parse("127.0.0.1")),
          controllerSink(kControllerId)
    {
    }

    void ConnectController()
    {
        ASSERT_TRUE(server.Listen());
        // Connects to whatever port Listen chose, so GetListenPort is read only after Listen has
        // succeeded.
        controller = std::make_unique<ClientMessage>(&controllerSink, kControllerId, "127.0.0.1",
                                                     server.GetListenPort(), 2);
        // Set before Connect, so the sink already points at its transport while the connection is
        // made.
        controllerSink.transport = controller.get();
        ASSERT_TRUE(controller->Connect());
        // Runs the event loop until the server has taken the controller as connection 0, the
        // connection NetLog sends records to.
        ASSERT_TRUE(PumpUntil([&] { return server.IsConnected(0); }));
    }

    // The log records that reached the controller.
    std::vector<MessageData>& Mirrored() { return controllerSink.messages; }

    // Declared first, so it is built before and destroyed after the other members; it is the log
    // target put back once a NetLog goes out of scope.
    testsupport::LogCapture shown;
    SocketSink serverSink;
    ServerMessage server;
    SocketSink controllerSink;
    std::unique_ptr<ClientMessage> controller;
};

TEST_F(NetLogTest, RecordsGoToTheWindowAndToTheControllerWithTheirLevelsType)
{
    ConnectController();
    const bool verbose = wxLog::GetVerbose();
    // wxLogVerbose emits nothing unless verbose is on; the earlier setting is restored right after
    // the block.
    wxLog::SetVerbose(true);
    {
        // Scoped in a block so its destructor restores the previous log target before the test
        // waits for the records.
        NetLog mirror(server);
        wxLogError("%s", "100%% broken");
        wxLogWarning("low %s", "disk");
        wxLogMessage("plain");
        wxLogVerbose("%s: running in VERBOSE mode", "Harness::SetOptions");
    }
    wxLog::SetVerbose(verbose);

    // Records travel over the socket, so the loop must run until all four arrive; on timeout the
    // locally captured text is printed.
    ASSERT_TRUE(PumpUntil([&] { return Mirrored().size() >= 4; })) << shown.All();
    const struct {
        int type;
        const char* msg;
    } expected[] = {{MessageType::LogError, "Server: 100% % broken"},
                    {MessageType::LogWarning, "Server: low disk"},
                    {MessageType::LogMessage, "Server: plain"},
                    {MessageType::LogInfo, "Server: Harness::SetOptions: running in VERBOSE mode"}};
    for (size_t i = 0; i < WXSIZEOF(expected); ++i) {
        wxString msg;
        EXPECT_EQ(Mirrored()[i].GetType(), expected[i].type) << i;
        EXPECT_TRUE(Mirrored()[i].GetString("msg", msg));
        EXPECT_EQ(msg, expected[i].msg);
    }
    EXPECT_TRUE(shown.Contains("low disk"));
    EXPECT_TRUE(shown.Contains("plain"));
}

TEST_F(NetLogTest, WithoutAControllerRecordsAreOnlyShown)
{
    ASSERT_TRUE(server.Listen());
    {
        NetLog mirror(server);
        wxLogMessage("nobody listens");
        EXPECT_EQ(wxLog::GetActiveTarget(), &mirror);
    }
    // Destroying the NetLog put back the capture that was active before it.
    EXPECT_EQ(wxLog::GetActiveTarget(), &shown);
    EXPECT_TRUE(shown.Contains("nobody listens"));
}

TEST(NetLogLevelTest, LevelsMapToTheFourLogMessageTypes)
{
    const struct {
        wxLogLevel level;
        int type;
    } cases[] = {{wxLOG_FatalError, 0x8002}, {wxLOG_Error, 0x8002}, {wxLOG_Warning, 0x8003},
                 {wxLOG_Info, 0x8004},       {wxLOG_Debug, 0x8004}, {wxLOG_Message, 0x8001},
                 {wxLOG_Status, 0x8001},     {wxLOG_Trace, 0x8001}, {wxLOG_User, 0x8001}};
    // Fatal and error share one type, info and debug share another, warning has its own, and
    // message, status, trace and user levels all fall to a fourth.
    for (const auto& c : cases)
        EXPECT_EQ(NetLog::MessageTypeFor(c.level), c.type) << c.level;
}

}  // namespace
