/*
 * Decides whether an accepted IPv4 connection may be served as far as accounts go. Peers whose
 * address platform::IsOwnAddress does not take as this machine's pass here and are left to the
 * allow list. A peer of this machine passes only when the owner of its socket is the server's
 * effective uid or root.
 */
#include "server/PeerAccount.h"

#include "platform/LocalPeer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace peeraccount {

bool MayDrive(uid_t owner, uid_t server)
{
    // Root (uid 0) may always drive; any other owner must equal the server's uid, so owner 1001
    // against server 1000 is refused.
    return owner == server || owner == 0;
}

wxString Refusal(int fd)
{
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    // A peer address that is unreadable or not IPv4 is refused.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET)
        return "its address cannot be read";
    if (!platform::IsOwnAddress(peer.sin_addr))
        return wxString();
    uid_t owner = 0;
    wxString problem;
    if (!platform::FindPeerOwner(fd, owner, problem))
        return "it comes from this machine, and the account that made it cannot be told: " + problem;
    const uid_t server = geteuid();
    if (MayDrive(owner, server))
        return wxString();
    return wxString::Format("uid %u made it on this machine; only the server's own account (uid %u) and root "
                            "may drive the server",
                            static_cast<unsigned>(owner), static_cast<unsigned>(server));
}

}  // namespace peeraccount
