#include "platform/LocalPeer.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr uint32_t kSequence = 1;

wxString SystemError(int error)
{
    return wxString::FromUTF8(strerror(error));
}

bool SameEnds(const inet_diag_sockid& a, const inet_diag_sockid& b)
{
    return a.idiag_sport == b.idiag_sport && a.idiag_dport == b.idiag_dport && a.idiag_src[0] == b.idiag_src[0] &&
           a.idiag_dst[0] == b.idiag_dst[0];
}

// Asks the kernel for the TCP socket whose own end and other end are those
// of `wanted`.
bool AskKernel(const inet_diag_sockid& wanted, inet_diag_msg& found, wxString& problem)
{
    const int diag = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (diag < 0) {
        problem = "the kernel's socket diagnostics cannot be asked (" + SystemError(errno) + ")";
        return false;
    }
    // The kernel answers at once; the bound only keeps a fault of it from
    // holding the caller.
    const timeval bound{5, 0};
    setsockopt(diag, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);

    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = kSequence;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    message.request.id = wanted;
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    alignas(nlmsghdr) char answer[8192];
    ssize_t got = sendto(diag, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel);
    if (got >= 0)
        got = recv(diag, answer, sizeof answer, 0);
    const int error = errno;
    close(diag);
    if (got < 0) {
        problem = "the kernel's socket diagnostics did not answer (" + SystemError(error) + ")";
        return false;
    }

    int left = static_cast<int>(got);
    for (auto* header = reinterpret_cast<nlmsghdr*>(answer); NLMSG_OK(header, left);
         header = NLMSG_NEXT(header, left)) {
        if (header->nlmsg_seq != kSequence)
            continue;
        if (header->nlmsg_type == NLMSG_ERROR &&
            header->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
            const int refused = -static_cast<const nlmsgerr*>(NLMSG_DATA(header))->error;
            problem = refused == ENOENT ? wxString("the kernel knows no socket at its end")
                                        : "the kernel's socket diagnostics failed (" + SystemError(refused) + ")";
            return false;
        }
        if (header->nlmsg_type == SOCK_DIAG_BY_FAMILY && header->nlmsg_len >= NLMSG_LENGTH(sizeof found)) {
            std::memcpy(&found, NLMSG_DATA(header), sizeof found);
            // A listener on the peer's address and port would answer too,
            // once the peer's own socket is gone.
            if (SameEnds(found.id, wanted))
                return true;
        }
    }
    problem = "the kernel knows no socket at its end";
    return false;
}

}  // namespace

bool IsOwnAddress(const in_addr& address)
{
    if ((ntohl(address.s_addr) >> 24) == IN_LOOPBACKNET)
        return true;
    ifaddrs* interfaces = nullptr;
    // Without the list, the address counts as this machine's: its peer is
    // then served only when the kernel names a socket of this machine for it.
    if (getifaddrs(&interfaces) != 0)
        return true;
    bool own = false;
    for (const ifaddrs* entry = interfaces; entry && !own; entry = entry->ifa_next)
        own = entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET &&
              reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr == address.s_addr;
    freeifaddrs(interfaces);
    return own;
}

bool FindPeerOwner(int fd, uid_t& owner, wxString& problem)
{
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t localSize = sizeof local;
    socklen_t peerSize = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
        problem = "its addresses cannot be read (" + SystemError(errno) + ")";
        return false;
    }
    if (local.sin_family != AF_INET || peer.sin_family != AF_INET) {
        problem = "it is not an IPv4 connection";
        return false;
    }
    // The socket sought is the peer's: its own end is the peer's address,
    // its other end ours.
    inet_diag_sockid wanted{};
    wanted.idiag_sport = peer.sin_port;
    wanted.idiag_dport = local.sin_port;
    wanted.idiag_src[0] = peer.sin_addr.s_addr;
    wanted.idiag_dst[0] = local.sin_addr.s_addr;
    inet_diag_msg found{};
    if (!AskKernel(wanted, found, problem))
        return false;
    // A socket that no process holds (closed with its data sent, or lingering
    // after its close) has no inode, and the kernel gives it uid 0: its
    // maker can no longer be told.
    if (found.idiag_inode == 0) {
        problem = "its socket is no longer held by any process";
        return false;
    }
    owner = static_cast<uid_t>(found.idiag_uid);
    return true;
}

}  // namespace platform
