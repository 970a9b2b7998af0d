/*
 * Tests a pair of LocalMessage ends, controller and harness, that stand in for a socket link
 * within one process. Each end reports to its own SocketSink under its own event id, and the
 * harness end is built with the controller as its peer. Both ends must Connect before either can
 * send. A send with true posts an input event that arrives on the next event pump, and a send with
 * false delivers inside Send. Each input event carries one message, read with Receive. Closing one
 * end drops that end's queue, and the other end gets a lost event.
 */
#include "harness/LocalMessage.h"
#include "tests/harness/HarnessTestSupport.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

using namespace harnesstest;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

constexpr int kControllerId = 1001;
constexpr int kHarnessId = 1002;

MessageData Numbered(int number)
{
    MessageData message(MessageType::RequestGetVersion);
    message.SetInt("n", number);
    return message;
}

int NumberOf(const MessageData& message)
{
    int number = -1;
    message.GetInt("n", number);
    return number;
}

// A connected pair whose sinks read every message that arrives.
class LocalMessageTest : public ::testing::Test {
protected:
    LocalMessageTest()
    {
        // With a transport, each input event reads one message; tests that want arrivals left
        // queued set these back to null.
        controllerSink.transport = &controller;
        harnessSink.transport = &harness;
    }

    void ConnectBoth()
    {
        ASSERT_TRUE(harness.Connect());
        ASSERT_TRUE(controller.Connect());
    }

    // Members are built in declaration order, so the sinks exist before the ends that post to
    // them, and the controller exists before the harness takes it as its peer.
    SocketSink controllerSink{kControllerId};
    SocketSink harnessSink{kHarnessId};
    LocalMessage controller{&controllerSink, kControllerId};
    // Passing the controller here is what pairs the two ends; a controller with no harness built
    // for it cannot connect.
    LocalMessage harness{&harnessSink, kHarnessId, &controller};
};

TEST_F(LocalMessageTest, MessagesArriveInOrderOnePerInputEvent)
{
    ConnectBoth();
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(controller.Send(Numbered(n), true, 0));
    ASSERT_TRUE(PumpUntil([&] { return harnessSink.messages.size() == 3; }));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(NumberOf(harnessSink.messages[n - 1]), n);
    // Three posted messages give exactly three input events, all under the harness's id.
    EXPECT_EQ(harnessSink.kinds, std::vector<wxSocketNotify>(3, wxSOCKET_INPUT));
    EXPECT_EQ(harnessSink.ids, std::vector<int>(3, kHarnessId));
}

TEST_F(LocalMessageTest, ImmediateDeliveryRunsTheReceiverInsideSendPostingDoesNot)
{
    ConnectBoth();
    // Delivery with false happens inside Send, so the sink already holds message 1; message 2 is
    // only posted, and the count stays at 1 until events are pumped.
    ASSERT_TRUE(harness.Send(Numbered(1), false, 0));
    EXPECT_EQ(controllerSink.messages.size(), 1u);
    ASSERT_TRUE(harness.Send(Numbered(2), true, 0));
    EXPECT_EQ(controllerSink.messages.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return controllerSink.messages.size() == 2; }));
}

TEST_F(LocalMessageTest, SendingNeedsAConnectedEnd)
{
    // Sending before Connect fails, and a second Connect on a connected end also fails.
    EXPECT_FALSE(controller.Send(Numbered(1), true, 0));
    ASSERT_TRUE(controller.Connect());
    EXPECT_FALSE(controller.Connect()) << "already connected";
    ASSERT_TRUE(harness.Connect());
    harness.Close(0);
    // Closing the harness disconnects the controller as well, so its send fails. The only event is
    // one lost notice at the controller's id.
    EXPECT_FALSE(controller.IsConnected(0)) << "closed by its peer";
    EXPECT_FALSE(controller.Send(Numbered(2), true, 0));
    PumpFor(20);
    EXPECT_TRUE(harnessSink.messages.empty());
    EXPECT_EQ(controllerSink.kinds, std::vector<wxSocketNotify>{wxSOCKET_LOST});
    EXPECT_EQ(controllerSink.ids, std::vector<int>{kControllerId});
}

TEST_F(LocalMessageTest, CloseDropsOnlyTheClosingEndsQueue)
{
    ConnectBoth();
    // With no transport the sinks never call Receive, so each message stays queued at its
    // receiving end.
    controllerSink.transport = nullptr;  // leave arrivals queued
    harnessSink.transport = nullptr;
    controller.Send(Numbered(1), true, 0);  // waits at the harness end
    harness.Send(Numbered(2), true, 0);     // waits at the controller end
    EXPECT_TRUE(controller.HasData(0));
    harness.Close(0);
    MessageData received(99);
    EXPECT_FALSE(harness.Receive(received, 0));
    // A failed Receive leaves the message passed in untouched, so its type stays 99.
    EXPECT_EQ(received.GetType(), 99) << "an empty queue leaves the payload alone";
    // Once its peer has closed, the controller's HasData reports false even though message 2 is
    // still queued there, and Receive still returns it.
    EXPECT_FALSE(controller.HasData(0)) << "a closed end has no data";
    ASSERT_TRUE(controller.Receive(received, 0));
    EXPECT_EQ(NumberOf(received), 2);
}

TEST_F(LocalMessageTest, InputEventAfterCloseFindsNothing)
{
    ConnectBoth();
    controller.Send(Numbered(1), true, 0);
    harness.Close(0);
    // The input event posted by the send still fires after the close, but the harness queue has
    // been dropped, so Receive finds nothing and emptyInputs counts the miss.
    ASSERT_TRUE(PumpUntil([&] { return harnessSink.emptyInputs == 1; }));
    EXPECT_TRUE(harnessSink.messages.empty());
}

TEST_F(LocalMessageTest, ClosingAnUnconnectedEndRaisesNoEvent)
{
    // Closing an end that never connected still returns true and sends no event to the other end.
    EXPECT_TRUE(harness.Close(0));
    PumpFor(20);
    EXPECT_TRUE(controllerSink.kinds.empty());
}

TEST_F(LocalMessageTest, CountAndIndex)
{
    EXPECT_EQ(harness.GetCount(), 0);
    ASSERT_TRUE(harness.Connect());
    EXPECT_EQ(harness.GetCount(), 1);
    // GetCount becomes 1 after Connect, and IndexOf(nullptr) is -1.
    EXPECT_EQ(harness.IndexOf(nullptr), -1);
}

// Whichever end closes, both ends connecting again lets messages flow both ways.
TEST_F(LocalMessageTest, DeliversBothWaysAgainAfterEitherEndReconnects)
{
    // One round closes the controller and the other closes the harness; either way, both ends read
    // as disconnected after a short pump.
    for (LocalMessage* closing : {&controller, &harness}) {
        ConnectBoth();
        ASSERT_TRUE(closing->Close(0));
        PumpFor(10);
        EXPECT_FALSE(controller.IsConnected(0));
        EXPECT_FALSE(harness.IsConnected(0));
        ConnectBoth();
        harnessSink.messages.clear();
        controllerSink.messages.clear();
        EXPECT_TRUE(controller.Send(Numbered(1), true, 0));
        // The immediate send lands at once, so only the posted message needs the pump.
        EXPECT_TRUE(harness.Send(Numbered(2), false, 0));
        ASSERT_TRUE(PumpUntil([&] { return harnessSink.messages.size() == 1; }));
        ASSERT_EQ(controllerSink.messages.size(), 1u);
        EXPECT_EQ(NumberOf(controllerSink.messages[0]), 2);
        EXPECT_EQ(NumberOf(harnessSink.messages[0]), 1);
        // Closing here leaves both ends disconnected for the next round's ConnectBoth, which would
        // fail on an end that is still connected.
        controller.Close(0);
        PumpFor(10);
    }
}

TEST(LocalMessagePeer, AnEndWhosePeerIsGoneCannotSendOrConnect)
{
    SocketSink sink(kControllerId);
    LocalMessage controller(&sink, kControllerId);
    EXPECT_FALSE(controller.Connect()) << "no peer yet";
    {
        // This harness end has no sink and is destroyed with a message still posted to it.
        // Afterwards the controller must refuse to send and, once closed, to connect.
        LocalMessage harness(nullptr, kHarnessId, &controller);
        ASSERT_TRUE(controller.Connect());
        ASSERT_TRUE(harness.Connect());
        controller.Send(Numbered(1), true, 0);
    }
    EXPECT_FALSE(controller.Send(Numbered(2), true, 0));
    controller.Close(0);
    EXPECT_FALSE(controller.Connect());
    PumpFor(10);
}

}  // namespace
