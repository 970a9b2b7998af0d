// The owner of the other end of a connection from this machine, as the
// kernel's socket diagnostics tell it.
#include "platform/LocalPeer.h"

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

    // A child of account `uid` that connects from `from` and holds its end
    // open until this test closes its own.
    std::unique_ptr<ChildAs> HoldingPeer(uid_t uid, const in_addr& from)
    {
        const unsigned short port = port_;
        return std::make_unique<ChildAs>(uid, [from, port] {
            const int fd = testsupport::ConnectFrom(from, port);
            return fd >= 0 && testsupport::ClosedUnanswered(fd) ? 0 : 1;
        });
    }

    int listener_ = -1;
    int accepted_ = -1;
    unsigned short port_ = 0;
};

TEST_F(LocalPeerTest, TheOwnerIsTheAccountThatMadeThePeersSocket)
{
    in_addr interface{};
    const bool hasInterface = testsupport::InterfaceAddress(interface);
    struct Case {
        const char* name;
        uid_t uid;
        in_addr from;
    };
    const Case cases[] = {
        {"another account on loopback", testsupport::kNobody, Address("127.0.0.1")},
        {"this account on loopback", geteuid(), Address("127.0.0.1")},
        {"another account from an interface's address", testsupport::kNobody, interface},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.from.s_addr == 0 && !hasInterface)
            continue;
        auto peer = HoldingPeer(c.uid, c.from);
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
    // a while, held by no process and said to be root's.
    const unsigned short port = port_;
    const in_addr loopback = Address("127.0.0.1");
    ChildAs peer(testsupport::kNobody, [port, loopback] {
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
