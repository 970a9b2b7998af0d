#include "platform/LocalPeer.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/tcp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace platform {

namespace {

constexpr uint32_t kSequence = 1;
// What the kernel's answers to one read need at most (its own tools read
// with as much).
constexpr size_t kAnswerBytes = 32768;

wxString SystemError(int error)
{
    return wxString::FromUTF8(strerror(error));
}

// An address of the kernel's answer as the IPv4 address `wanted`: a socket
// of the IPv6 family that reached us over IPv4 holds it IPv4-mapped.
bool SameAddress(uint8_t family, const __be32 (&address)[4], __be32 wanted)
{
    if (family == AF_INET)
        return address[0] == wanted;
    return family == AF_INET6 && address[0] == 0 && address[1] == 0 && address[2] == htonl(0xffff) &&
           address[3] == wanted;
}

bool SameEnds(const inet_diag_msg& found, const inet_diag_sockid& wanted)
{
    return found.id.idiag_sport == wanted.idiag_sport && found.id.idiag_dport == wanted.idiag_dport &&
           SameAddress(found.idiag_family, found.id.idiag_src, wanted.idiag_src[0]) &&
           SameAddress(found.idiag_family, found.id.idiag_dst, wanted.idiag_dst[0]);
}

enum class Answer { Taken, NotTaken, Failed };

// Asks the kernel's socket diagnostics and hands each socket of its answer
// to `take` until that takes one. A dump's answer comes in parts up to its
// end; an exact question is answered at once with the socket or an error.
Answer AskKernel(const inet_diag_req_v2& request, bool dump, const std::function<bool(const inet_diag_msg&)>& take,
                 wxString& problem)
{
    const int diag = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (diag < 0) {
        problem = "the kernel's socket diagnostics cannot be asked (" + SystemError(errno) + ")";
        return Answer::Failed;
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
    message.header.nlmsg_flags = NLM_F_REQUEST | (dump ? NLM_F_DUMP : 0);
    message.header.nlmsg_seq = kSequence;
    message.request = request;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    std::vector<nlmsghdr> buffer(kAnswerBytes / sizeof(nlmsghdr));
    Answer answer = Answer::NotTaken;
    bool more = sendto(diag, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) >= 0;
    if (!more)
        problem = "the kernel's socket diagnostics did not answer (" + SystemError(errno) + ")";
    while (more) {
        const ssize_t got = recv(diag, buffer.data(), buffer.size() * sizeof(nlmsghdr), 0);
        if (got < 0) {
            problem = "the kernel's socket diagnostics did not answer (" + SystemError(errno) + ")";
            answer = Answer::Failed;
            break;
        }
        more = dump && got > 0;
        int left = static_cast<int>(got);
        for (const nlmsghdr* header = buffer.data(); NLMSG_OK(header, left) && answer == Answer::NotTaken;
             header = NLMSG_NEXT(header, left)) {
            if (header->nlmsg_seq != kSequence)
                continue;
            if (header->nlmsg_type == NLMSG_DONE) {
                more = false;
            } else if (header->nlmsg_type == NLMSG_ERROR &&
                       header->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
                const int refused = -static_cast<const nlmsgerr*>(NLMSG_DATA(header))->error;
                problem = refused == ENOENT ? wxString("the kernel knows no socket at its end")
                                            : "the kernel's socket diagnostics failed (" + SystemError(refused) + ")";
                answer = Answer::Failed;
            } else if (header->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
                       header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                inet_diag_msg found{};
                std::memcpy(&found, NLMSG_DATA(header), sizeof found);
                if (take(found))
                    answer = Answer::Taken;
            }
        }
        more = more && answer == Answer::NotTaken;
    }
    close(diag);
    return answer;
}

inet_diag_req_v2 TcpRequest(uint8_t family, uint32_t states)
{
    inet_diag_req_v2 request{};
    request.sdiag_family = family;
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_states = states;
    request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    return request;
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
    // its other end ours. The kernel finds it by these whatever its family.
    inet_diag_req_v2 request = TcpRequest(AF_INET, ~0u);
    inet_diag_sockid& wanted = request.id;
    wanted.idiag_sport = peer.sin_port;
    wanted.idiag_dport = local.sin_port;
    wanted.idiag_src[0] = peer.sin_addr.s_addr;
    wanted.idiag_dst[0] = local.sin_addr.s_addr;
    inet_diag_msg found{};
    // A listener on the peer's address and port would answer too, once the
    // peer's own socket is gone.
    const Answer answer = AskKernel(request, false, [&](const inet_diag_msg& socket) {
        found = socket;
        return SameEnds(socket, wanted);
    }, problem);
    if (answer == Answer::Failed)
        return false;
    if (answer == Answer::NotTaken) {
        problem = "the kernel knows no socket at its end";
        return false;
    }
    // A socket that no process holds (closed with its data sent, or lingering
    // after its close) has no inode, and its owner is no longer the account
    // that drives it: some kernels say root, others the maker it had.
    if (found.idiag_inode == 0) {
        problem = "its socket is no longer held by any process";
        return false;
    }
    owner = static_cast<uid_t>(found.idiag_uid);
    return true;
}

bool FindListenerOwner(unsigned short port, uid_t& owner)
{
    for (const uint8_t family : {AF_INET, AF_INET6}) {
        wxString problem;
        const Answer answer = AskKernel(TcpRequest(family, 1u << TCP_LISTEN), true, [&](const inet_diag_msg& socket) {
            owner = static_cast<uid_t>(socket.idiag_uid);
            return ntohs(socket.id.idiag_sport) == port;
        }, problem);
        if (answer == Answer::Taken)
            return true;
    }
    return false;
}

wxString DescribeAccount(uid_t uid)
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> names(16384);
    const wxString number = wxString::Format("uid %u", static_cast<unsigned>(uid));
    if (getpwuid_r(uid, &entry, names.data(), names.size(), &found) != 0 || !found || !found->pw_name)
        return number;
    const wxString name = wxString::FromUTF8(found->pw_name);
    return name.empty() ? number : number + " (" + name + ")";
}

}  // namespace platform
