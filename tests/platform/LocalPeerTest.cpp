// The owner of the other end of a connection from this machine, as the
// kernel's socket diagnostics tell it.
#include "platform/LocalPeer.h"

#include "tests/support/ListenerAs.h"
#include "tests/support/OtherAccount.h"
#include "tests/support/PeerSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testsupport::ChildAs;

in_addr Address(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address;
}

class LocalPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(listener_, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ASSERT_EQ(0, bind(listener_, reinterpret_cast<sockaddr*>(&address), size));
        ASSERT_EQ(0, listen(listener_, 4));
        ASSERT_EQ(0, getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size));
        port_ = ntohs(address.sin_port);
    }
    void TearDown() override
    {
        if (accepted_ >= 0)
            close(accepted_);
        close(listener_);
    }

    // The next connection, waited for within the hang bound.
    int Accept()
    {
        pollfd ready{listener_, POLLIN, 0};
        if (poll(&ready, 1, testsupport::kHangBoundMs) != 1)
            return -1;
        accepted_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return accepted_;
    }
    // Ends the accepted connection, which lets a holding child end.
    void CloseAccepted()
    {
        close(accepted_);
        accepted_ = -1;
    }

    // How a peer reaches the listener on 127.0.0.1: over IPv4 from an
    // address, or from an IPv6 socket to ::ffff:127.0.0.1.
    enum class Via { kIpv4, kMappedIpv6 };

    // A child of account `uid` that connects and holds its end open until
    // this test closes its own.
    std::unique_ptr<ChildAs> HoldingPeer(uid_t uid, const in_addr& from, Via via)
    {
        const unsigned short port = port_;
        return std::make_unique<ChildAs>(uid, [from, port, via] {
            const int fd = via == Via::kIpv4 ? testsupport::ConnectFrom(from, port) : testsupport::ConnectMapped(port);
            return fd >= 0 && testsupport::ClosedUnanswered(fd) ? 0 : 1;
        });
    }

    int listener_ = -1;
    int accepted_ = -1;
    unsigned short port_ = 0;
};

bool HasIpv6()
{
    const int probe = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    close(probe);
    return true;
}

TEST_F(LocalPeerTest, TheOwnerIsTheAccountThatMadeThePeersSocket)
{
    in_addr interface{};
    const bool hasInterface = testsupport::InterfaceAddress(interface);
    const in_addr loopback = Address("127.0.0.1");
    struct Case {
        const char* name;
        uid_t uid;
        in_addr from;
        Via via;
    };
    const Case cases[] = {
        {"another account on loopback", testsupport::kNobody, loopback, Via::kIpv4},
        {"this account on loopback", geteuid(), loopback, Via::kIpv4},
        {"another account from an interface's address", testsupport::kNobody, interface, Via::kIpv4},
        // The kernel names such a socket as an IPv6 one, with the addresses
        // IPv4-mapped.
        {"this account over IPv6 to ::ffff:127.0.0.1", geteuid(), loopback, Via::kMappedIpv6},
        {"another account over IPv6 to ::ffff:127.0.0.1", testsupport::kNobody, loopback, Via::kMappedIpv6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.from.s_addr == 0 && !hasInterface) || (c.via == Via::kMappedIpv6 && !HasIpv6()))
            continue;
        auto peer = HoldingPeer(c.uid, c.from, c.via);
        ASSERT_TRUE(peer->Started());
        ASSERT_GE(Accept(), 0);
        uid_t owner = 12345;
        wxString problem;
        EXPECT_TRUE(platform::FindPeerOwner(accepted_, owner, problem)) << problem;
        EXPECT_EQ(c.uid, owner);
        CloseAccepted();
        EXPECT_EQ(0, peer->Wait()) << "125: the child could not take the account";
    }
}

TEST_F(LocalPeerTest, APeerThatHasClosedItsSocketHasNoOwnerRootIncluded)
{
    // The request is in, the sender gone: the kernel keeps its closed socket
    // a while, held by no process. Some kernels say it is root's, others
    // keep the account that made it: a socket root made and closed must not
    // pass for root's either.
    const unsigned short port = port_;
    const in_addr loopback = Address("127.0.0.1");
    for (const uid_t maker : {testsupport::kNobody, uid_t{0}}) {
        SCOPED_TRACE(maker);
        ChildAs peer(maker, [port, loopback] {
            const int fd = testsupport::ConnectFrom(loopback, port);
            const bool sent = fd >= 0 && testsupport::SendAll(fd, "request", 7);
            close(fd);
            return sent ? 0 : 1;
        });
        ASSERT_EQ(0, peer.Wait());
        ASSERT_GE(Accept(), 0);

        uid_t owner = 12345;
        wxString problem;
        EXPECT_FALSE(platform::FindPeerOwner(accepted_, owner, problem)) << "owner " << owner;
        EXPECT_EQ("its socket is no longer held by any process", problem);
        CloseAccepted();
    }
}

TEST(ListenerOwnerTest, TheAccountThatListensOnAPortIsNamedOverIpv4AndIpv6)
{
    for (const int family : {AF_INET, AF_INET6}) {
        SCOPED_TRACE(family == AF_INET ? "IPv4" : "IPv6");
        if (family == AF_INET6 && !HasIpv6())
            continue;
        testsupport::ListenerAs listener(testsupport::kNobody, family);
        ASSERT_NE(0, listener.Port());
        uid_t owner = 12345;
        EXPECT_TRUE(platform::FindListenerOwner(listener.Port(), owner));
        EXPECT_EQ(testsupport::kNobody, owner);
        EXPECT_EQ(0, listener.End()) << "125: the child could not take the account";
    }

    // A port held by a socket that does not listen has no listener.
    const int bound = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(0, bind(bound, reinterpret_cast<sockaddr*>(&address), size));
    ASSERT_EQ(0, getsockname(bound, reinterpret_cast<sockaddr*>(&address), &size));
    uid_t owner = 12345;
    EXPECT_FALSE(platform::FindListenerOwner(ntohs(address.sin_port), owner));
    close(bound);
}

TEST(DescribeAccountTest, NamesTheAccountWhereItHasAName)
{
    EXPECT_EQ("uid 0 (root)", platform::DescribeAccount(0));
    EXPECT_EQ("uid 65534 (nobody)", platform::DescribeAccount(testsupport::kNobody));
    EXPECT_EQ("uid 4000000000", platform::DescribeAccount(4000000000u));
}

TEST(IsOwnAddressTest, LoopbackAndInterfaceAddressesAreThisMachinesOthersAreNot)
{
    EXPECT_TRUE(platform::IsOwnAddress(Address("127.0.0.1")));
    EXPECT_TRUE(platform::IsOwnAddress(Address("127.45.6.7")));
    EXPECT_FALSE(platform::IsOwnAddress(Address("198.51.100.7")));
    in_addr interface{};
    if (testsupport::InterfaceAddress(interface)) {
        EXPECT_TRUE(platform::IsOwnAddress(interface));
    }
}

}  // namespace
