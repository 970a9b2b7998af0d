/*
 * Network checks for Linux, built on sockets and a command runner. DefaultGateway parses the text
 * of a routing table, InterfaceAddress asks getifaddrs, Ping runs the system ping through the
 * sources' runner, and ReachesInternet resolves the probe host and tries a TCP connection to each
 * address in turn. None of them keep state between calls; LinuxNetwork holds only the sources
 * given at construction.
 */
#include "platform/LinuxNetwork.h"

#include <wx/log.h>
#include <wx/tokenzr.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kPingTimeoutMs = 5000;
constexpr unsigned long kRouteUp = 0x1;
constexpr unsigned long kRouteGateway = 0x2;

// True when a TCP connection to the address is accepted before the deadline.
bool Connects(const addrinfo& address, int timeoutMs)
{
    // Non-blocking, so connect returns at once and poll, not the system's connect timeout, bounds
    // the wait.
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol);
    if (fd < 0)
        return false;
    bool connected = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting = {fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof(error);
        // A writable socket means the attempt has ended; SO_ERROR tells whether it succeeded or
        // was refused.
        connected = ::poll(&waiting, 1, timeoutMs) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
    return connected;
}

}  // namespace

bool IsIpLiteral(const wxString& text)
{
    const std::string bytes(text.utf8_str());
    // Big enough for either family, so one buffer serves both parses.
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, bytes.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, bytes.c_str(), buffer) == 1;
}

LinuxNetwork::LinuxNetwork(NetworkSources sources)
    : sources_(std::move(sources))
{
}

wxString LinuxNetwork::DefaultGateway(const wxString& routeTable, const wxString& interfaceName)
{
    wxString gateway;
    unsigned long bestMetric = ULONG_MAX;
    wxStringTokenizer lines(routeTable, "\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
        const wxArrayString fields = wxStringTokenize(lines.GetNextToken(), " \t", wxTOKEN_STRTOK);
        unsigned long destination = 1;
        unsigned long via = 0;
        unsigned long flags = 0;
        unsigned long metric = 0;
        unsigned long mask = 1;
        // The header line is skipped, as are lines of other interfaces, since "Destination" does
        // not parse as hex.
        if (fields.size() < 8 || fields[0] != interfaceName || !fields[1].ToULong(&destination, 16) ||
            !fields[2].ToULong(&via, 16) || !fields[3].ToULong(&flags, 16) || !fields[6].ToULong(&metric) ||
            !fields[7].ToULong(&mask, 16))
            continue;
        // A default route has destination and mask 0 and flags 0x3, meaning up and via a gateway.
        const bool isDefault = destination == 0 && mask == 0 && (flags & (kRouteUp | kRouteGateway)) ==
                                                                    (kRouteUp | kRouteGateway);
        // Only a strictly lower metric wins, so among equal metrics the first line stays.
        if (!isDefault || via == 0 || via > 0xFFFFFFFFul || metric >= bestMetric)
            continue;
        // The table shows the address as the number its bytes (in network
        // order) make in this machine's byte order.
        in_addr address;
        // On a little-endian machine the field 0101A8C0 thus gives 192.168.1.1.
        address.s_addr = static_cast<in_addr_t>(via);
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &address, text, sizeof(text))) {
            gateway = text;
            bestMetric = metric;
        }
    }
    return gateway;
}

wxString InterfaceAddress(const wxString& interfaceName)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return wxString();
    wxString found;
    // Only the first IPv4 address of the interface is kept; the loop ends once one is found.
    for (const ifaddrs* entry = list; entry && found.empty(); entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || interfaceName != entry->ifa_name)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text,
                        sizeof(text)))
            found = text;
    }
    ::freeifaddrs(list);
    return found;
}

bool LinuxNetwork::Ping(const wxString& address)
{
    // Only address literals are passed on, so no host lookup happens and the text cannot begin
    // with '-' and be read as an option.
    if (!IsIpLiteral(address)) {
        wxLogError("%s: refusing to ping \"%s\", which is not an IP address", "LinuxNetwork::Ping", address);
        return false;
    }
    wxArrayString argv;
    for (const char* part : {"ping", "-c", "1", "-W", "2"})
        argv.push_back(part);
    argv.push_back(address);
    wxArrayString output;
    ExitStatus status;
    // ping waits 2 seconds for its one reply, and the runner's 5 seconds bound the whole command.
    return sources_.run(argv, output, status, kPingTimeoutMs) == RunResult::Finished && status.Succeeded();
}

bool LinuxNetwork::ReachesInternet()
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    const int error = ::getaddrinfo(sources_.probeHost.utf8_str(), sources_.probePort.utf8_str(), &hints,
                                    &addresses);
    if (error != 0) {
        wxLogVerbose("%s: %s cannot be resolved: %s", "LinuxNetwork::ReachesInternet", sources_.probeHost,
                     wxString::FromUTF8(gai_strerror(error)));
        return false;
    }
    bool reached = false;
    // Each address gets its own timeout, and the first connection that succeeds ends the loop.
    for (const addrinfo* address = addresses; address && !reached; address = address->ai_next)
        reached = Connects(*address, sources_.probeTimeoutMs);
    ::freeaddrinfo(addresses);
    return reached;
}

}  // namespace platform
