/*
 * ChildAs forks a child that drops its supplementary groups and takes the given uid, and the same
 * number as its gid. It then runs the body and exits with its result, or with kNoAccount when the
 * switch fails. The parent polls without blocking until the child ends or the wait times out, and
 * keeps its status. A child that has not been collected is killed when the object goes.
 */
#include "tests/support/OtherAccount.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testsupport {

ChildAs::ChildAs(uid_t uid, const std::function<int()>& body)
{
    pid_ = ::fork();
    // A failed fork leaves pid_ at -1. The parent returns here in both cases, and only the child
    // goes on.
    if (pid_ != 0)
        return;
    const gid_t gid = static_cast<gid_t>(uid);
    // Groups and the gid are set before the uid, because once the uid is no longer privileged the
    // process cannot change them any more.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
        ::_exit(kNoAccount);
    ::_exit(body());
}

ChildAs::~ChildAs()
{
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool ChildAs::Ended()
{
    if (pid_ <= 0 || ended_)
        return ended_;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_)
        return false;
    ended_ = true;
    // A child ended by a signal is given status -1.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

int ChildAs::Wait(int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!Ended() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A wait that times out before the child ends also returns -1.
    return ended_ ? status_ : -1;
}

}  // namespace testsupport
