// The listening transport takes at most eight requests of a controller off
// the wire while none of them has been taken: what a controller sends in one
// burst beyond them stays with the system until the harness catches up, and
// then arrives whole and in order.
#include "harness/MessageType.h"
#include "server/ServerMessage.h"
#include "tests/harness/HarnessTestSupport.h"
#include "tests/server/RawPeer.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

using harnesstest::SocketSink;
using servertest::FrameOf;
using servertest::RawPeer;

namespace {

constexpr int kServerId = 1002;

TEST(RequestBacklogTest, OneBurstQueuesEightRequestsAndTheRestFollowsOnceTaken)
{
    SocketSink harness(kServerId);
    ServerMessage server(&harness, kServerId, "127.0.0.1", 0, AllowList::Parse("127.0.0.1"), std::chrono::seconds(30));
    ASSERT_TRUE(server.Listen());
    RawPeer peer(server.GetListenPort());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return server.GetCount() == 1; }));

    std::string burst;
    for (int i = 0; i < 20; ++i) {
        MessageData request(MessageType::RequestGetVersion);
        request.SetInt("sequence", i);
        burst += FrameOf(request);
    }
    ASSERT_TRUE(peer.SendBytes(burst));
    const auto inputs = [&] { return std::count(harness.kinds.begin(), harness.kinds.end(), wxSOCKET_INPUT); };
    ASSERT_TRUE(testsupport::PumpUntil([&] { return inputs() >= 8; }));
    // Nothing is taken: no more is read, however long the harness waits.
    testsupport::PumpFor(200);
    EXPECT_EQ(8, inputs());

    harness.transport = &server;
    std::vector<int> sequence;
    MessageData request;
    while (server.Receive(request, 0)) {
        int number = -1;
        request.GetInt("sequence", number);
        sequence.push_back(number);
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return harness.messages.size() + sequence.size() >= 20; }));
    for (const MessageData& message : harness.messages) {
        int number = -1;
        message.GetInt("sequence", number);
        sequence.push_back(number);
    }
    ASSERT_EQ(20u, sequence.size());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(i, sequence[i]);
}

}  // namespace
