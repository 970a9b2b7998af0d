#pragma once
// A port of this machine taken by another account: a child of the test that
// runs as that account (see ChildAs) and listens on a loopback port until the
// object goes.

#include "tests/support/OtherAccount.h"

#include <sys/types.h>

#include <memory>

namespace testsupport {

class ListenerAs {
public:
    // Listens on a port the system chooses, on 127.0.0.1 (AF_INET) or ::1
    // (AF_INET6); waits, within the hang bound, until it does.
    ListenerAs(uid_t uid, int family);
    // Ends the child by closing its hold, and collects it.
    ~ListenerAs();
    ListenerAs(const ListenerAs&) = delete;
    ListenerAs& operator=(const ListenerAs&) = delete;

    // The port it listens on; 0 when it could not listen.
    unsigned short Port() const { return port_; }
    // Lets the child go; its exit status (0 once it has listened, 125 when
    // it could not take the account).
    int End();

private:
    int hold_ = -1;
    unsigned short port_ = 0;
    std::unique_ptr<ChildAs> child_;
};

}  // namespace testsupport
