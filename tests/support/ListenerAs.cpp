/*
 * Forks a child under another account that listens on a loopback port, reports the port through a
 * ready pipe, and keeps listening until a hold pipe reaches end-of-file. The constructor waits for
 * the port, which arrives in network byte order. End closes the parent's hold end, so the child's
 * read returns 0 and it exits, and then collects its exit status.
 */
#include "tests/support/ListenerAs.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// In the child: listens, writes the port (network order) to `ready`, and
// holds the port until `hold` is closed at its other end.
int ListenAndHold(int family, int ready, int hold)
{
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address{};
    socklen_t size = 0;
    if (family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        size = sizeof *v4;
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = in6addr_loopback;
        size = sizeof *v6;
    }
    // The port was left at 0, so the system chooses one; getsockname reads it back into the same
    // address.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 1;
    const uint16_t port = family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                            : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port;
    if (write(ready, &port, sizeof port) != static_cast<ssize_t>(sizeof port))
        return 1;
    char byte = 0;
    // This only ends on end-of-file or an error. End-of-file needs every write end closed, so the
    // child closes its own inherited copy before it gets here.
    while (read(hold, &byte, 1) > 0) {
    }
    return 0;
}

}  // namespace

ListenerAs::ListenerAs(uid_t uid, int family)
{
    int ready[2];
    int hold[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return;
    if (pipe2(hold, O_CLOEXEC) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    // ChildAs runs the body inside its constructor in the forked child, before this constructor
    // goes on, so capturing the pipe arrays by reference still finds them live.
    child_ = std::make_unique<ChildAs>(uid, [&] {
        close(hold[1]);
        return ListenAndHold(family, ready[1], hold[0]);
    });
    // The parent closes the ends it does not use. A child that dies before writing then gives
    // end-of-file at once, instead of a wait for the full hang bound.
    close(ready[1]);
    close(hold[0]);
    hold_ = hold[1];
    uint16_t port = 0;
    pollfd said{ready[0], POLLIN, 0};
    // When nothing arrives in time or the read is short, port_ stays 0, which Port() reports as
    // failure.
    if (poll(&said, 1, kHangBoundMs) == 1 && read(ready[0], &port, sizeof port) == static_cast<ssize_t>(sizeof port))
        port_ = ntohs(port);
    close(ready[0]);
}

ListenerAs::~ListenerAs()
{
    End();
}

int ListenerAs::End()
{
    if (hold_ >= 0) {
        close(hold_);
        hold_ = -1;
    }
    return child_ ? child_->Wait() : -1;
}

}  // namespace testsupport
