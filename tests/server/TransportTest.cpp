// The TCP transports on loopback: a Harness behind the listening transport,
// driven by the controller's transport or by raw sockets.
#include "harness/ClientMessage.h"
#include "harness/Harness.h"
#include "harness/MessageType.h"
#include "server/ServerMessage.h"
#include "tests/harness/HarnessTestSupport.h"
#include "tests/server/RawPeer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ListenerAs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OtherAccount.h"
#include "tests/support/PeerSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <memory>

using harnesstest::SocketSink;
using servertest::FrameOf;
using servertest::RawPeer;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

constexpr int kControllerId = 1001;
constexpr long kConnectTimeout = 2;

// A set-options request with debug off, which every test here uses as a request the server answers
// with a message of type 0x2019.
MessageData OptionsRequest()
{
    MessageData request(MessageType::RequestSetOptions);
    request.SetBool("debug", false);
    return request;
}

// A controller that talks through the real client transport.
struct Controller {
    // The sink is declared before the transport, so it exists when the transport is given its
    // address; the sink is then pointed back at the transport it collects from.
    explicit Controller(unsigned short port)
        : sink(kControllerId), transport(&sink, kControllerId, "127.0.0.1", port, kConnectTimeout)
    {
        sink.transport = &transport;
    }

    bool WaitForMessages(size_t count, int timeoutMs = testsupport::kHangBoundMs)
    {
        return PumpUntil([&] { return sink.messages.size() >= count; }, timeoutMs);
    }

    SocketSink sink;
    ClientMessage transport;
};

// The log is declared first, so it is built before the harness and destroyed after it, and catches
// what the harness and the server log in both.
class HarnessServerTest : public ::testing::Test {
protected:
    // Listens on a port the system chooses, serving the allowed addresses.
    void Listen(const wxString& allowed = "127.0.0.1", std::chrono::seconds requestTimeout = std::chrono::seconds(30))
    {
        // Port 0 lets the system choose; the harness takes ownership of the transport, and server
        // is a plain pointer that stays valid while the harness lives.
        auto transport = std::make_unique<ServerMessage>(&harness, Harness::kTransportEventId, "127.0.0.1", 0,
                                                         AllowList::Parse(allowed), requestTimeout);
        server = transport.get();
        harness.SetMessage(std::move(transport));
        ASSERT_TRUE(server->Listen());
        port = server->GetListenPort();
        ASSERT_NE(port, 0);
    }

    // Pumps until the server holds this many connections.
    bool WaitForConnections(int count)
    {
        // Compares for equality, so it also waits for connections to go away, as after a close.
        return PumpUntil([&] { return server->GetCount() == count; });
    }

    testsupport::LogCapture log;
    Harness harness;
    ServerMessage* server = nullptr;
    unsigned short port = 0;
};

TEST_F(HarnessServerTest, AnswersOptionsAndVersionRequestsOfAClientTransport)
{
    Listen();
    Controller controller(port);
    ASSERT_TRUE(controller.transport.Connect());
    EXPECT_TRUE(controller.transport.IsConnected(0));

    ASSERT_TRUE(controller.transport.Send(OptionsRequest(), true, 0));
    ASSERT_TRUE(controller.WaitForMessages(1)) << log.All();
    ASSERT_TRUE(controller.transport.Send(MessageData(MessageType::RequestGetVersion), true, 0));
    ASSERT_TRUE(controller.WaitForMessages(2)) << log.All();

    // Answers come in the order of the requests: the first to the options request, the second to
    // the version request.
    const MessageData& options = controller.sink.messages[0];
    int status = -1;
    EXPECT_EQ(options.GetType(), 0x2019);
    EXPECT_TRUE(options.GetInt("status", status));
    EXPECT_EQ(status, 0);

    const MessageData& version = controller.sink.messages[1];
    wxString text;
    EXPECT_EQ(version.GetType(), 0x2016);
    EXPECT_TRUE(version.GetInt("status", status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(version.GetString("version", text));
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(log.Contains("connection made from controler"));
}

TEST_F(HarnessServerTest, FramesReassembleFromPiecesAndSeparateWhenSentTogether)
{
    Listen();
    RawPeer peer(port);
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(WaitForConnections(1));

    // Cut inside the length, then inside the text.
    const std::string frame = FrameOf(OptionsRequest());
    // The length header is four bytes: the first piece holds two of them, the second the other two
    // and five bytes of text, the third the rest; each is pumped 50 ms, and no answer may come
    // before the last.
    for (const std::string& piece : {frame.substr(0, 2), frame.substr(2, 7), frame.substr(9)}) {
        EXPECT_TRUE(peer.Messages().empty());
        ASSERT_TRUE(peer.SendBytes(piece));
        PumpFor(50);
    }
    ASSERT_TRUE(peer.WaitForMessages(1)) << log.All();

    // Two frames in one write must give two answers, at indices 1 and 2, in the order sent.
    ASSERT_TRUE(peer.SendBytes(frame + FrameOf(MessageData(MessageType::RequestGetVersion))));
    ASSERT_TRUE(peer.WaitForMessages(3)) << log.All();
    EXPECT_EQ(peer.Messages()[1].GetType(), 0x2019);
    EXPECT_EQ(peer.Messages()[2].GetType(), 0x2016);
}

TEST_F(HarnessServerTest, FramesThatAreNotMessagesAreDroppedAndTheConnectionServedOn)
{
    Listen();
    RawPeer peer(port);
    ASSERT_TRUE(WaitForConnections(1));

    // Each length prefix matches the bytes after it, so the framing holds and the next frame is
    // still found; only the payloads are unusable, the second because it holds bytes that are
    // never valid UTF-8.
    const std::string notAMessage("\x05\x00\x00\x00hello", 9);
    const std::string notUtf8("\x08\x00\x00\x00" "8217%%\xff\xfe", 12);
    ASSERT_TRUE(peer.SendBytes(notAMessage + notUtf8 + FrameOf(OptionsRequest())));
    ASSERT_TRUE(peer.WaitForMessages(1)) << log.All();
    EXPECT_TRUE(log.Contains("not a message: \"hello\"")) << log.All();
    EXPECT_TRUE(log.Contains("not UTF-8")) << log.All();
    // The connection that sent them is still held.
    EXPECT_EQ(server->GetCount(), 1);
}

TEST_F(HarnessServerTest, AnOverLongFrameClosesThatConnectionAndTheNextIsServed)
{
    Listen();
    RawPeer first(port);
    ASSERT_TRUE(WaitForConnections(1));
    RawPeer second(port);
    ASSERT_TRUE(WaitForConnections(2));
    // Waits unread while the first connection is served.
    ASSERT_TRUE(second.SendMessage(OptionsRequest()));
    // The second connection waits behind the first, so its request stays unanswered while the
    // first is served.
    PumpFor(100);
    EXPECT_TRUE(second.Messages().empty());

    // One byte over the server's limit, written low byte first; the four bytes after it are far
    // short of that length, so the close must follow from the header alone.
    const uint32_t tooLong = ServerMessage::kMaxRequestBytes + 1;
    std::string header(4, '\0');
    for (int i = 0; i < 4; ++i)
        header[i] = static_cast<char>((tooLong >> (8 * i)) & 0xFF);
    ASSERT_TRUE(first.SendBytes(header + "8217"));

    EXPECT_TRUE(first.WaitForClose()) << log.All();
    EXPECT_TRUE(log.Contains("more than the limit")) << log.All();
    ASSERT_TRUE(second.WaitForMessages(1)) << log.All();
    EXPECT_EQ(second.Messages()[0].GetType(), 0x2019);
    // The second connection now stands in place of the first, at index 0.
    EXPECT_EQ(server->GetCount(), 1);
    EXPECT_TRUE(server->IsConnected(0));
}

TEST_F(HarnessServerTest, LosingConnectionZeroPromotesTheNextWithWhatItSentMeanwhile)
{
    Listen();
    Controller first(port);
    ASSERT_TRUE(first.transport.Connect());
    ASSERT_TRUE(WaitForConnections(1));
    Controller second(port);
    ASSERT_TRUE(second.transport.Connect());
    ASSERT_TRUE(WaitForConnections(2));

    ASSERT_TRUE(second.transport.Send(OptionsRequest(), true, 0));
    PumpFor(100);
    EXPECT_TRUE(second.sink.messages.empty());

    // The second's request, sent while it waited, is answered once it takes the first's place.
    first.transport.Close(0);
    ASSERT_TRUE(second.WaitForMessages(1)) << log.All();
    EXPECT_EQ(second.sink.messages[0].GetType(), 0x2019);
    EXPECT_TRUE(log.Contains("connection from controller lost"));
    // An ordinary close, not a peer that leaves its answers unread.
    EXPECT_FALSE(log.Contains("does not read what it is sent")) << log.All();
    EXPECT_EQ(server->GetCount(), 1);
}

TEST_F(HarnessServerTest, LosingAWaitingConnectionClosesOnlyThatOne)
{
    Listen();
    Controller first(port);
    ASSERT_TRUE(first.transport.Connect());
    ASSERT_TRUE(WaitForConnections(1));
    {
        // Leaving this scope destroys the waiting controller and so closes its connection, while
        // the first stays connected.
        Controller waiting(port);
        ASSERT_TRUE(waiting.transport.Connect());
        ASSERT_TRUE(WaitForConnections(2));
    }
    ASSERT_TRUE(WaitForConnections(1));

    ASSERT_TRUE(first.transport.Send(OptionsRequest(), true, 0));
    ASSERT_TRUE(first.WaitForMessages(1)) << log.All();
    EXPECT_FALSE(log.Contains("connection from controller lost"));
}

TEST_F(HarnessServerTest, AControllerThatSendsWithoutReadingIsNoLongerReadUntilItReads)
{
    Listen();
    RawPeer peer(port);
    ASSERT_TRUE(WaitForConnections(1));
    // Requests padded so that the system's buffers hold a few thousand.
    MessageData request = OptionsRequest();  // answered at once, whatever runs
    // 1000 bytes of padding make each frame over a kilobyte, so the system's buffers fill after a
    // few thousand requests rather than millions.
    request.SetString("padding", wxString('x', 1000));
    std::string burst;
    for (int i = 0; i < 64; ++i)
        burst += FrameOf(request);
    // All 64 frames are equal, so this is the exact size of one.
    const size_t frameSize = burst.size() / 64;

    // Pipelined without reading until nothing more is taken: the server has
    // stopped reading, and the system's buffers are full on both sides.
    size_t sent = 0;
    // Stops only after 20 pumps in a row took nothing and the server has logged that it stopped
    // reading; sent % burst.size() starts again at a frame boundary of the burst, so the stream
    // stays whole frames.
    for (int idle = 0; idle < 20 || !log.Contains("does not read what it is sent");) {
        const size_t count = peer.SendSome(burst.substr(sent % burst.size()));
        sent += count;
        idle = count > 0 ? 0 : idle + 1;
        PumpFor(5);
        // A bound of 64 MiB keeps the loop from running forever if the server keeps reading.
        ASSERT_LT(sent, 64u * 1024 * 1024) << "the server never stopped reading";
    }

    // Once it reads, every whole request is answered, none twice.
    const size_t requests = sent / frameSize;
    bool closed = false;
    // Poll reads the answers, which frees the server to write and so to read again.
    ASSERT_TRUE(PumpUntil([&] {
        closed = peer.Poll();
        return closed || peer.Messages().size() >= requests;
    }));
    EXPECT_FALSE(closed) << log.All();
    EXPECT_EQ(peer.Messages().size(), requests);
    EXPECT_EQ(peer.Messages().back().GetType(), 0x2019);
}

TEST_F(HarnessServerTest, AControllerThatLeavesWhileNotReadIsClosedAndTheNextServed)
{
    Listen();
    // A 4096-byte receive buffer fills after a few answers, so the server stops reading soon.
    auto peer = std::make_unique<RawPeer>(port, 4096);
    ASSERT_TRUE(WaitForConnections(1));
    const std::string burst = [] {
        std::string frames;
        for (int i = 0; i < 4096; ++i)
            frames += FrameOf(OptionsRequest());
        return frames;
    }();
    // Keeps sending what the system takes on every pump until the server logs that the peer does
    // not read.
    ASSERT_TRUE(PumpUntil([&] {
        peer->SendSome(burst);
        return log.Contains("does not read what it is sent");
    })) << log.All();
    // Destroying the peer closes its socket while the server is not reading it; the server must
    // still notice and drop the connection.
    peer.reset();
    ASSERT_TRUE(WaitForConnections(0)) << log.All();

    Controller next(port);
    ASSERT_TRUE(next.transport.Connect());
    ASSERT_TRUE(next.transport.Send(OptionsRequest(), true, 0));
    ASSERT_TRUE(next.WaitForMessages(1)) << log.All();
}

TEST_F(HarnessServerTest, TheControllerRefusesAnAnswerLongerThanAnyAtItsHeader)
{
    // A hostile server: a plain listening socket that announces more than
    // the largest answer.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // Binds to any free loopback port and reads back the one the system chose through getsockname.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    Controller controller(ntohs(address.sin_port));
    ASSERT_TRUE(controller.transport.Connect());
    // Connect returns before accept: the listen backlog holds the connection until it is taken
    // here.
    const int accepted = accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    const uint32_t tooLong = messageframe::kMaxTextBytes + 1;
    std::string header(4, '\0');
    for (int i = 0; i < 4; ++i)
        header[i] = static_cast<char>((tooLong >> (8 * i)) & 0xFF);
    // Only the header is sent; the controller has to refuse at the length alone.
    ASSERT_EQ(send(accepted, header.data(), header.size(), MSG_NOSIGNAL), 4);

    ASSERT_TRUE(PumpUntil([&] {
        return std::count(controller.sink.kinds.begin(), controller.sink.kinds.end(), wxSOCKET_LOST) > 0;
    })) << log.All();
    EXPECT_TRUE(log.Contains("more than the limit of 12582912")) << log.All();
    EXPECT_FALSE(controller.transport.IsConnected(0));
    char byte = 0;
    // recv returning 0 is an orderly close, made by the controller's end.
    EXPECT_EQ(recv(accepted, &byte, 1, 0), 0) << "the controller closed its end";
    close(accepted);
    close(listener);
}

TEST_F(HarnessServerTest, APeerOutsideTheAllowListIsClosedWithALogLine)
{
    Listen("10.11.12.13, 192.168.0.7");
    RawPeer peer(port);
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(peer.SendMessage(OptionsRequest()));

    EXPECT_TRUE(peer.WaitForClose()) << log.All();
    EXPECT_TRUE(peer.Messages().empty());
    EXPECT_TRUE(log.Contains("refused a connection from 127.0.0.1")) << log.All();
    EXPECT_FALSE(log.Contains("connection made from controler"));
    EXPECT_EQ(server->GetCount(), 0);
}

// What another account of the notebook would send first: debug on, which
// lets it run a script of its own choosing next.
std::string DebugOptionsFrame()
{
    // Debug on, as DebugOptionsFrame's comment says.
    MessageData request(MessageType::RequestSetOptions);
    request.SetBool("debug", true);
    return FrameOf(request);
}

TEST_F(HarnessServerTest, APeerOfAnotherAccountOnThisMachineIsClosedUnreadWithItsUidInTheLog)
{
    in_addr interface{};
    const bool hasInterface = testsupport::InterfaceAddress(interface);
    char interfaceText[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &interface, interfaceText, sizeof interfaceText);
    // An address of this machine's own interfaces counts as this machine
    // once it is listed.
    Listen(wxString::Format("127.0.0.1, %s", interfaceText));
    in_addr loopback{};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    struct Case {
        const char* name;
        in_addr from;
        wxString fromText;
    };
    const Case cases[] = {
        {"loopback", loopback, "127.0.0.1"},
        {"an address of an interface", interface, interfaceText},
    };
    const std::string request = DebugOptionsFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.from.s_addr == interface.s_addr && !hasInterface)
            continue;
        // Cleared for each case, so lines of the case before cannot match.
        log.Clear();
        const unsigned short serverPort = port;
        // The child runs as kNobody and exits 1 when it cannot connect or send, 2 when it was
        // answered, 0 when the server closed without answering.
        testsupport::ChildAs peer(testsupport::kNobody, [&] {
            const int fd = testsupport::ConnectFrom(c.from, serverPort);
            if (fd < 0 || !testsupport::SendAll(fd, request.data(), request.size()))
                return 1;
            return testsupport::ClosedUnanswered(fd) ? 0 : 2;
        });
        ASSERT_TRUE(PumpUntil([&] { return peer.Ended(); }));
        EXPECT_EQ(0, peer.Status()) << "2: answered; 125: no account\n" << log.All();
        EXPECT_TRUE(log.Contains("refused a connection from " + c.fromText + ":")) << log.All();
        EXPECT_TRUE(log.Contains("uid 65534 made it on this machine")) << log.All();
        EXPECT_FALSE(log.Contains("connection made from controler"));
        EXPECT_EQ(server->GetCount(), 0);
    }
}

TEST_F(HarnessServerTest, APeerThatSentItsRequestAndLeftBeforeBeingAcceptedIsNotServed)
{
    Listen();
    const std::string request = DebugOptionsFrame();
    const unsigned short serverPort = port;
    // The server runs no events meanwhile: the connection waits, its request
    // in, its maker gone.
    testsupport::ChildAs peer(testsupport::kNobody, [&] {
        in_addr loopback{};
        loopback.s_addr = htonl(INADDR_LOOPBACK);
        const int fd = testsupport::ConnectFrom(loopback, serverPort);
        return fd >= 0 && testsupport::SendAll(fd, request.data(), request.size()) ? 0 : 1;
    });
    // Waits until the child has ended, with no events pumped meanwhile, so when the server
    // accepts, no process holds the other end any longer.
    ASSERT_EQ(0, peer.Wait());

    ASSERT_TRUE(PumpUntil([&] {
        return log.Contains("refused a connection") || log.Contains("connection made from controler");
    }));
    EXPECT_TRUE(log.Contains("the account that made it cannot be told: its socket is no longer held by any process"))
        << log.All();
    EXPECT_FALSE(log.Contains("connection made from controler")) << log.All();
    EXPECT_EQ(server->GetCount(), 0);
}

TEST_F(HarnessServerTest, ListeningAgainKeepsThePortAndANewControllerIsServedAfterALoss)
{
    Listen();
    // Listening again while already listening succeeds and keeps the same port.
    EXPECT_TRUE(server->Listen());
    EXPECT_EQ(server->GetListenPort(), port);
    {
        Controller gone(port);
        ASSERT_TRUE(gone.transport.Connect());
        ASSERT_TRUE(PumpUntil([&] { return server->IsConnected(0); }));
        // While a controller is connected, Listen fails.
        EXPECT_FALSE(server->Listen());
    }
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("connection from controller lost"); }));
    ASSERT_TRUE(WaitForConnections(0));

    Controller next(port);
    ASSERT_TRUE(next.transport.Connect());
    ASSERT_TRUE(next.transport.Send(OptionsRequest(), true, 0));
    ASSERT_TRUE(next.WaitForMessages(1)) << log.All();
}

TEST(ServerListenTest, APortItCannotListenOnIsToldWithTheAccountThatHoldsIt)
{
    // Another account of the notebook came first, as it may after a restart.
    testsupport::ListenerAs taken(testsupport::kNobody, AF_INET);
    ASSERT_NE(0, taken.Port());
    const wxString inUse = wxString::Format("port %u is in use by uid 65534 (nobody)", taken.Port());
    const struct {
        const char* host;
        wxString problem;
    } cases[] = {
        {"0.0.0.0", inUse},
        {"127.0.0.1", inUse},
        {"198.51.100.7", wxString::Format("198.51.100.7 port %u: ", taken.Port()) +
                             wxString::FromUTF8(strerror(EADDRNOTAVAIL))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // No sink and an empty allow list: Listen fails before either is used.
        ServerMessage server(nullptr, Harness::kTransportEventId, c.host, taken.Port(), AllowList());
        EXPECT_FALSE(server.Listen());
        EXPECT_EQ(c.problem.utf8_string(), server.GetListenProblem().utf8_string());
    }
    // The child holding the port reports 125 when it could not take the account.
    EXPECT_EQ(0, taken.End()) << "125: the child could not take the account";
}

TEST_F(HarnessServerTest, ASilentPeerAndATricklingPeerAreClosedAndTheControllerBehindThemIsServed)
{
    // A request timeout of one second, so both idle peers are closed within the test's bound.
    Listen("127.0.0.1", std::chrono::seconds(1));
    RawPeer silent(port);
    ASSERT_TRUE(WaitForConnections(1));
    RawPeer trickling(port);
    ASSERT_TRUE(WaitForConnections(2));
    std::string header(4, '\0');
    // A little-endian length with only the second byte set: 1 × 256 = 256 bytes.
    header[1] = 1;  // a frame of 256 bytes that never completes
    ASSERT_TRUE(trickling.SendBytes(header));
    Controller controller(port);
    ASSERT_TRUE(controller.transport.Connect());
    ASSERT_TRUE(controller.transport.Send(OptionsRequest(), true, 0));

    // The trickling peer sends a byte now and then for as long as it can.
    auto lastByte = std::chrono::steady_clock::now();
    const bool served = PumpUntil(
        [&] {
            // One byte every 300 ms keeps the peer from ever being silent a full second; at that
            // pace the 252 bytes still due need about 76 s, more than the 60 s bound, so the frame
            // stays incomplete.
            if (std::chrono::steady_clock::now() - lastByte > std::chrono::milliseconds(300)) {
                trickling.SendBytes("4");
                lastByte = std::chrono::steady_clock::now();
            }
            return !controller.sink.messages.empty();
        },
        60000);
    ASSERT_TRUE(served) << log.All();
    EXPECT_EQ(controller.sink.messages[0].GetType(), 0x2019);
    EXPECT_TRUE(log.Contains("sent no request within 1 seconds")) << log.All();
    EXPECT_TRUE(log.Contains("left a message incomplete for 1 seconds")) << log.All();
    EXPECT_TRUE(silent.WaitForClose());
    EXPECT_TRUE(trickling.WaitForClose());
}

TEST_F(HarnessServerTest, AControllerThatHasSpokenIsNeverClosedForBeingQuiet)
{
    Listen("127.0.0.1", std::chrono::seconds(1));
    Controller controller(port);
    ASSERT_TRUE(controller.transport.Connect());
    ASSERT_TRUE(controller.transport.Send(OptionsRequest(), true, 0));
    ASSERT_TRUE(controller.WaitForMessages(1)) << log.All();

    // Three seconds of quiet, three times the timeout, after the controller has sent a request.
    PumpFor(3000);
    ASSERT_TRUE(controller.transport.Send(MessageData(MessageType::RequestGetVersion), true, 0));
    ASSERT_TRUE(controller.WaitForMessages(2)) << log.All();
    EXPECT_FALSE(log.Contains("closing its connection")) << log.All();
    EXPECT_EQ(server->GetCount(), 1);
}

TEST_F(HarnessServerTest, ABurstOfConnectionsBeyondTheWaitingCapIsRefusedAndTheServerServesOn)
{
    Listen();
    constexpr int kBurst = 200;
    // A list builds each peer in place and never moves the others, so each keeps its own socket.
    std::list<RawPeer> burst;
    for (int i = 0; i < kBurst; ++i) {
        burst.emplace_back(port);
        ASSERT_TRUE(burst.back().IsOpen()) << i;
    }
    const auto refused = [&] {
        int count = 0;
        for (const wxString& text : log.Texts())
            count += text.Contains("controllers are waiting already") ? 1 : 0;
        return count;
    };
    // One connection is served, kMaxWaiting wait, and each of the others in the burst of 200 is
    // refused with a log line.
    ASSERT_TRUE(PumpUntil([&] { return refused() == kBurst - 1 - ServerMessage::kMaxWaiting; }, 60000))
        << refused();
    EXPECT_EQ(server->GetCount(), 1 + ServerMessage::kMaxWaiting);

    // Destroying all peers closes every connection; the server must reach 0 and still accept.
    burst.clear();
    ASSERT_TRUE(WaitForConnections(0)) << log.All();
    Controller controller(port);
    ASSERT_TRUE(controller.transport.Connect());
    ASSERT_TRUE(controller.transport.Send(OptionsRequest(), true, 0));
    ASSERT_TRUE(controller.WaitForMessages(1)) << log.All();
}

TEST_F(HarnessServerTest, WithoutFreeDescriptorsTheListenerRestsAndAcceptsAgainLater)
{
    Listen();
    // The event loop makes its own descriptors the first time it runs. One
    // connection is accepted while descriptors are free: a sanitizer checks
    // a call in full only the first time, through a pipe and its option
    // files, and without descriptors it would take that call for a fault.
    PumpFor(10);
    std::list<RawPeer> pending;
    pending.emplace_back(port);
    ASSERT_TRUE(WaitForConnections(1));
    for (int i = 0; i < 3; ++i)
        pending.emplace_back(port);

    // The lowest free descriptor becomes the limit: nothing new can be opened.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor; closing it frees it again, and a soft limit equal to
    // it lets no new descriptor be opened.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit exhausted = saved;
    exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &exhausted), 0);
    // Four seconds with three connections pending that cannot be accepted.
    PumpFor(4000);
    const int failedWhileExhausted = server->FailedAccepts();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    // Woken at once for ever it would have failed thousands of times.
    EXPECT_GE(failedWhileExhausted, 1) << log.All();
    // At most 20 failures in those four seconds show the listener rests rather than retrying each
    // time it is woken.
    EXPECT_LE(failedWhileExhausted, 20) << log.All();
    EXPECT_TRUE(log.Contains("a connection cannot be accepted")) << log.All();
    // Once the limit is restored, the three pending connections are accepted: 1 + 3 = 4.
    ASSERT_TRUE(PumpUntil([&] { return server->GetCount() == 4; }, 30000)) << log.All();
    EXPECT_TRUE(log.Contains("accepting connections again")) << log.All();
    // The count of failed accepts is reset once accepting works again.
    EXPECT_EQ(server->FailedAccepts(), 0);
}

// The two transports face to face, without a Harness.
TEST(SocketTransportTest, TextOutsideAsciiSurvivesBothWays)
{
    // No Harness: the sink, linked to the server, collects what the server receives.
    SocketSink serverSink(Harness::kTransportEventId);
    ServerMessage server(&serverSink, Harness::kTransportEventId, "127.0.0.1", 0, AllowList::Parse("127.0.0.1"));
    serverSink.transport = &server;
    ASSERT_TRUE(server.Listen());
    Controller controller(server.GetListenPort());
    ASSERT_TRUE(controller.transport.Connect());
    ASSERT_TRUE(PumpUntil([&] { return server.IsConnected(0); }));

    const wxString text = wxString::FromUTF8("Grüße aus Köln, 电池电量 ✓");
    MessageData message(MessageType::StatusUpdate);
    message.SetString("statusmessage", text);
    ASSERT_TRUE(controller.transport.Send(message, true, 0));
    ASSERT_TRUE(PumpUntil([&] { return !serverSink.messages.empty(); }));
    wxString received;
    EXPECT_TRUE(serverSink.messages[0].GetString("statusmessage", received));
    EXPECT_EQ(received, text);

    // The received message is sent straight back, so the text crosses the wire both ways.
    ASSERT_TRUE(server.Send(serverSink.messages[0], true, 0));
    ASSERT_TRUE(controller.WaitForMessages(1));
    EXPECT_TRUE(controller.sink.messages[0].GetString("statusmessage", received));
    EXPECT_EQ(received, text);
}

TEST(SocketTransportTest, ConnectingWhereNobodyListensFailsAndNothingCanBeSent)
{
    unsigned short port = 0;
    {
        // The server is destroyed at the end of this scope, so the port it held has nobody
        // listening.
        ServerMessage closed(nullptr, Harness::kTransportEventId, "127.0.0.1", 0, AllowList());
        ASSERT_TRUE(closed.Listen());
        port = closed.GetListenPort();
    }
    // Gives the closing of the listener time to take effect before connecting.
    PumpFor(20);
    Controller controller(port);
    EXPECT_FALSE(controller.transport.Connect());
    EXPECT_FALSE(controller.transport.IsConnected(0));
    EXPECT_FALSE(controller.transport.Send(OptionsRequest(), true, 0));
    MessageData untouched;
    EXPECT_FALSE(controller.transport.Receive(untouched, 5));
    EXPECT_EQ(controller.transport.GetCount(), 0);

    // An empty host fails to connect as well.
    ClientMessage noHost(nullptr, kControllerId, wxEmptyString, port, kConnectTimeout);
    EXPECT_FALSE(noHost.Connect());
}

TEST(SocketTransportTest, ThePeerClosingIsReportedOnceAndTheConnectionStaysUntilClosed)
{
    SocketSink serverSink(Harness::kTransportEventId);
    ServerMessage server(&serverSink, Harness::kTransportEventId, "127.0.0.1", 0, AllowList::Parse("127.0.0.1"));
    ASSERT_TRUE(server.Listen());
    Controller controller(server.GetListenPort());
    ASSERT_TRUE(controller.transport.Connect());
    ASSERT_TRUE(PumpUntil([&] { return server.IsConnected(0); }));

    // A last message just before the server goes is still taken.
    ASSERT_TRUE(server.Send(OptionsRequest(), true, 0));
    // Close(-1) closes every connection, right after the send.
    server.Close(-1);
    ASSERT_TRUE(PumpUntil([&] { return !controller.sink.kinds.empty() && controller.sink.kinds.back() == wxSOCKET_LOST; }));
    // Pumps another 50 ms so a second loss report would have time to arrive.
    PumpFor(50);
    EXPECT_EQ(std::count(controller.sink.kinds.begin(), controller.sink.kinds.end(), wxSOCKET_LOST), 1);
    EXPECT_EQ(controller.sink.CountOfType(MessageType::RequestSetOptions), 1u);
    // The connection is still counted until the controller closes it itself.
    EXPECT_EQ(controller.transport.GetCount(), 1);
    EXPECT_FALSE(controller.transport.IsConnected(0));
    EXPECT_FALSE(controller.transport.Send(OptionsRequest(), true, 0));
    EXPECT_TRUE(controller.transport.Close(0));
    EXPECT_EQ(controller.transport.GetCount(), 0);
}

}  // namespace
