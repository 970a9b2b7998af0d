#pragma once
// Connections that come from this machine, and which account made them. An
// address tells the machine a peer is on, never the account: every account
// of this machine may connect from 127.0.0.1. The account is the owner of
// the socket at the other end, which the kernel's socket diagnostics tell
// (inet_diag over NETLINK_SOCK_DIAG, what "ss -e" reads): the user that made
// that socket. The same diagnostics name the account that holds a port.

#include <wx/string.h>

#include <netinet/in.h>
#include <sys/types.h>

namespace platform {

// Whether an IPv4 address is this machine's: a loopback address
// (127.0.0.0/8) or an address of one of its interfaces.
bool IsOwnAddress(const in_addr& address);

// The owner of the socket at the other end of `fd`, a connected TCP socket
// over IPv4 whose peer is on this machine. The peer's socket may be an IPv4
// one or an IPv6 one that connected to an IPv4-mapped address
// (::ffff:127.0.0.1). False, with the reason in `problem`, when the kernel
// cannot be asked, knows no such socket, or knows it only as one that no
// process holds any more (closed, or lingering after its close): some
// kernels keep no owner for those and say root.
bool FindPeerOwner(int fd, uid_t& owner, wxString& problem);

// The owner of a socket of this machine that listens on TCP `port`, over
// IPv4 or IPv6; false when the kernel names none or cannot be asked.
bool FindListenerOwner(unsigned short port, uid_t& owner);

// "uid 1001 (alice)", or "uid 1001" when the account has no name.
wxString DescribeAccount(uid_t uid);

}  // namespace platform
