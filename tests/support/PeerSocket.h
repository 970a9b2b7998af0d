#pragma once
// A TCP peer for tests that run it in a forked child (see ChildAs): plain
// system calls only, which a child of a threaded test program may make.

#include "tests/support/EventLoop.h"

#include <netinet/in.h>

namespace testsupport {

// A socket bound to `from` (any port) and connected to 127.0.0.1:port; -1
// when that fails.
int ConnectFrom(const in_addr& from, unsigned short port);
// An IPv6 socket connected to ::ffff:127.0.0.1:port, the IPv4 loopback as
// an IPv6 client reaches it; -1 when that fails (no IPv6 here).
int ConnectMapped(unsigned short port);
// Sends all of `size` bytes; false when that fails.
bool SendAll(int fd, const void* bytes, size_t size);
// Waits, at most `timeoutMs`, until the other end closes the connection or
// sends something; true for a close without a byte sent before.
bool ClosedUnanswered(int fd, int timeoutMs = kHangBoundMs);
// An IPv4 address of one of this machine's interfaces other than loopback;
// false when it has none.
bool InterfaceAddress(in_addr& address);

}  // namespace testsupport
