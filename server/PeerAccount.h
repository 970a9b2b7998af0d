#pragma once
// Which accounts of this machine may drive the server. The allow list names
// machines, and on this machine every account can connect from 127.0.0.1;
// yet what a controller asks for (its scripts among it) runs as the server's
// account. So a connection from this machine (a loopback address, or an
// address of one of its interfaces that the allow list names) is served only
// when the socket at its other end belongs to the server's own account or to
// root; a connection from another machine is served as the allow list says.

#include <wx/string.h>

#include <sys/types.h>

namespace peeraccount {

// Whether a socket made by `owner` may drive a server running as `server`.
bool MayDrive(uid_t owner, uid_t server);

// Empty when the accepted connection `fd` may be served as far as accounts
// go; otherwise why not, for the log line: the uid that made it, or why that
// cannot be told.
wxString Refusal(int fd);

}  // namespace peeraccount
