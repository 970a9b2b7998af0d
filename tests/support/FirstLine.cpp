/*
 * Starts a helper program with its standard output on a pipe and its standard error sent to
 * /dev/null, then reads the pipe one byte at a time up to the first newline, each wait bounded by
 * the hang bound.
 */
#include "tests/support/FirstLine.h"

#include "tests/support/EventLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

pid_t SpawnForFirstLine(const std::vector<std::string>& argv, std::string& line)
{
    line.clear();
    int fds[2];
    if (argv.empty() || pipe(fds) != 0)
        return 0;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the read end is closed and the write end becomes descriptor 1; its original
    // descriptor is then closed, so only stdout holds the pipe.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, read returns 0 once the child closes its
    // stdout or exits, so the loop ends instead of waiting out the bound.
    close(fds[1]);
    std::string text;
    pollfd poller = {fds[0], POLLIN, 0};
    char c = 0;
    while (pid > 0 && poll(&poller, 1, kHangBoundMs) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        text += c;
    close(fds[0]);
    // Text that ended without a newline, because the child exited, the poll timed out or the spawn
    // failed, leaves `line` empty.
    if (c == '\n')
        line = text;
    return pid;
}

}  // namespace testsupport
