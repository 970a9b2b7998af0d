#include "tests/support/PrivateXServer.h"

#include "tests/support/EventLoop.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

PrivateXServer::PrivateXServer(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string fd = std::to_string(fds[1]);
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", geometry.c_str(),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (!started) {
        pid_ = 0;
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd poller = {fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&poller, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        name_ = ":" + number;
}

PrivateXServer::~PrivateXServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

PrivateXServer* PrivateXServerTest::server_ = nullptr;

void PrivateXServerTest::SetUp()
{
    if (server_->Name().empty())
        GTEST_SKIP() << "Xvfb cannot be started here";
    // When the previous test's client left, the server resets; it takes
    // connections again once that is done, which a busy machine may delay.
    constexpr useconds_t kRetry = 100000;
    for (int waited = 0; waited < kHangBoundMs; waited += kRetry / 1000) {
        display = XOpenDisplay(server_->Name().c_str());
        if (display)
            break;
        usleep(kRetry);
    }
    ASSERT_NE(nullptr, display);
}

void PrivateXServerTest::TearDown()
{
    if (display)
        XCloseDisplay(display);
}

}  // namespace testsupport
