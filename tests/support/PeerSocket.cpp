/*
 * Client-side TCP helpers for tests, built from plain system calls. They connect to a loopback
 * port from a chosen source address or through the IPv4-mapped IPv6 form, send a whole buffer,
 * wait for a close without a reply, and find a non-loopback interface address.
 */
#include "tests/support/PeerSocket.h"

#include <ifaddrs.h>
#include <string.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace testsupport {

namespace {

long NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

}  // namespace

int ConnectFrom(const in_addr& from, unsigned short port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr = from;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 leaves the port to the kernel, but the bind fixes the source address before connect.
    if (bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectMapped(unsigned short port)
{
    const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in6 server{};
    server.sin6_family = AF_INET6;
    server.sin6_port = htons(port);
    // The form is ::ffff:a.b.c.d: ten zero bytes from the value initialisation, two 0xff bytes,
    // then the IPv4 address in network order.
    server.sin6_addr.s6_addr[10] = 0xff;
    server.sin6_addr.s6_addr[11] = 0xff;
    const uint32_t loopback = htonl(INADDR_LOOPBACK);
    memcpy(&server.sin6_addr.s6_addr[12], &loopback, sizeof loopback);
    if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const void* bytes, size_t size)
{
    size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL makes a send to a closed peer an error instead of SIGPIPE; a count of 0
        // also counts as failure, so the loop cannot spin.
        const ssize_t count = send(fd, static_cast<const char*>(bytes) + sent, size - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

bool ClosedUnanswered(int fd, int timeoutMs)
{
    const long until = NowMs() + timeoutMs;
    for (long left = timeoutMs; left > 0; left = until - NowMs()) {
        pollfd ready{fd, POLLIN, 0};
        // On a timeout or an interrupted poll the loop runs again, with the time left recomputed
        // from the deadline.
        if (poll(&ready, 1, static_cast<int>(left)) <= 0)
            continue;
        char byte = 0;
        // recv gives 0 at an orderly close and below 0 on error; both count as closed unanswered.
        return recv(fd, &byte, 1, 0) <= 0;
    }
    return false;
}

bool InterfaceAddress(in_addr& address)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* entry = interfaces; entry && !found; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        // The loop stops at the first address whose first octet is not 127; address is overwritten
        // even when false is returned.
        found = (ntohl(address.s_addr) >> 24) != IN_LOOPBACKNET;
    }
    freeifaddrs(interfaces);
    return found;
}

}  // namespace testsupport
