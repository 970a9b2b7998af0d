#pragma once
// Connections that come from this machine, and which account made them. An
// address tells the machine a peer is on, never the account: every account
// of this machine may connect from 127.0.0.1. The account is the owner of
// the socket at the other end, which the kernel's socket diagnostics tell
// (inet_diag over NETLINK_SOCK_DIAG, what "ss -e" reads): the user that made
// that socket.

#include <wx/string.h>

#include <netinet/in.h>
#include <sys/types.h>

namespace platform {

// Whether an IPv4 address is this machine's: a loopback address
// (127.0.0.0/8) or an address of one of its interfaces.
bool IsOwnAddress(const in_addr& address);

// The owner of the socket at the other end of `fd`, a connected TCP socket
// over IPv4 whose peer is on this machine. False, with the reason in
// `problem`, when the kernel cannot be asked, knows no such socket, or
// knows it only as one that no process holds any more (closed, or lingering
// after its close): the kernel keeps no owner for those and says root.
bool FindPeerOwner(int fd, uid_t& owner, wxString& problem);

}  // namespace platform
