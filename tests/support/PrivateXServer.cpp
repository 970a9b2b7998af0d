#include "tests/support/PrivateXServer.h"

#include "tests/support/EventLoop.h"
#include "tests/support/FirstLine.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

PrivateXServer::PrivateXServer(int width, int height)
{
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string number;
    pid_ = SpawnForFirstLine({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", geometry}, number);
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
