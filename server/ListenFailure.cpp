/*
 * Explains a failed listen by repeating the bind and listen on a throwaway socket and turning the
 * errno it gets into a message. An address in use is put down to an account when
 * platform::FindListenerOwner finds the listener. A retry that now succeeds is reported as such,
 * since the first failure can no longer be seen.
 */
#include "server/ListenFailure.h"

#include "platform/LocalPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace listenfailure {

namespace {

// The error of binding and listening on host:port as the toolkit does
// (reusing the address of a connection that is closing); 0 when it works
// now.
int TryListening(const wxString& host, unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // A host that is not an IPv4 literal is reported with EINVAL's text.
    if (inet_pton(AF_INET, host.utf8_str(), &address.sin_addr) != 1)
        return EINVAL;
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return errno;
    const int reuse = 1;
    // With SO_REUSEADDR set, a port held only by closing connections binds here too, so it is not
    // blamed as in use.
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    int error = 0;
    if (bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(probe, 1) != 0)
        error = errno;
    // The probe is closed at once, so the port is free again by the time the message is logged.
    close(probe);
    return error;
}

}  // namespace

wxString Describe(const wxString& host, unsigned short port)
{
    const int error = TryListening(host, port);
    if (error == EADDRINUSE) {
        uid_t owner = 0;
        const wxString inUse = wxString::Format("port %u is in use", static_cast<unsigned>(port));
        return platform::FindListenerOwner(port, owner) ? inUse + " by " + platform::DescribeAccount(owner) : inUse;
    }
    if (error == 0)
        return wxString::Format("%s port %u could not be opened, though it can be now", host,
                                static_cast<unsigned>(port));
    return wxString::Format("%s port %u: %s", host, static_cast<unsigned>(port), wxString::FromUTF8(strerror(error)));
}

}  // namespace listenfailure
