#pragma once
// A child process of the test that runs as another account of the machine.
// The tests run as root; a forked child that gives root up is what another
// user of this machine would be.

#include "tests/support/EventLoop.h"

#include <sys/types.h>

#include <functional>

namespace testsupport {

// The account of "nobody" on Debian and most systems.
constexpr uid_t kNobody = 65534;

class ChildAs {
public:
    // Exit status of a child that could not take the account.
    static constexpr int kNoAccount = 125;

    // Forks; the child takes `uid` (and the group of the same number, with no
    // supplementary groups) as its real, effective and saved ids, runs `body`
    // (async-signal-safe calls only) and ends with its result as exit status.
    ChildAs(uid_t uid, const std::function<int()>& body);
    // Kills the child by its pid if it still runs, and collects it.
    ~ChildAs();
    ChildAs(const ChildAs&) = delete;
    ChildAs& operator=(const ChildAs&) = delete;

    bool Started() const { return pid_ > 0; }
    // Whether the child has ended (collected then); never waits.
    bool Ended();
    // Waits until the child has ended, at most `timeoutMs`; its exit status,
    // -1 when it was killed by a signal or did not end in time.
    int Wait(int timeoutMs = kHangBoundMs);
    // After Ended: the exit status, -1 when a signal ended it.
    int Status() const { return status_; }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

}  // namespace testsupport
