// whole-run: runs one whole-run test and ends whatever the test left running.
//
//   whole-run <program> [arguments...]
//
// The programs of a whole run start others that outlive them on purpose: a
// finished run opens the result browser in a session of its own, which no
// process group or session of the test reaches. This program is the run's
// subreaper: every process the run started and left behind becomes its
// child, so once the test's program has ended it ends each of them by its
// id (SIGTERM, and SIGKILL to one that is still there after a bound) and
// names it on standard error. A stopped process (a runner held at a moment)
// is let go on, so that it sees the signal.
//
// SIGTERM, SIGINT and SIGHUP are passed on to the test's program, and what it
// left is ended all the same. The exit code is the program's (128 + the
// signal when a signal ended it), 127 when it cannot start.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kCannotStart = 127;
// Only a bound for a program that ignores SIGTERM, never a measure of speed.
constexpr int kTermBoundSeconds = 20;

volatile sig_atomic_t testPid = 0;

void PassOn(int signal)
{
    if (testPid > 0)
        ::kill(testPid, signal);
}

// The processes whose parent is this one: after the test's program has
// ended, only those it left behind.
std::vector<pid_t> Children()
{
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return children;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string text;
        std::getline(stat, text);
        // "<pid> (<name>) <state> <ppid> ...": the name may hold anything.
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            children.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return children;
}

std::string CommandOf(pid_t pid)
{
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string program;
    std::getline(cmdline, program, '\0');
    return program;
}

void ReapEnded()
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Ends every process the run left, those that become this one's children
// as their parents end included.
void EndLeftovers()
{
    std::set<pid_t> asked;
    const time_t start = std::time(nullptr);
    for (;;) {
        ReapEnded();
        const std::vector<pid_t> left = Children();
        if (left.empty())
            return;
        const bool overdue = std::time(nullptr) - start > kTermBoundSeconds;
        for (const pid_t pid : left) {
            if (asked.insert(pid).second) {
                std::fprintf(stderr, "whole-run: ending %ld %s, left running by the run\n", static_cast<long>(pid),
                             CommandOf(pid).c_str());
                ::kill(pid, SIGTERM);
                ::kill(pid, SIGCONT);
            } else if (overdue) {
                ::kill(pid, SIGKILL);
            }
        }
        ::usleep(100 * 1000);
    }
}

int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: whole-run <program> [arguments...]\n");
        return 2;
    }
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::fprintf(stderr, "whole-run: cannot adopt what the run leaves: %s\n", std::strerror(errno));
        return kCannotStart;
    }
    struct sigaction passOn {};
    passOn.sa_handler = PassOn;
    ::sigemptyset(&passOn.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &passOn, nullptr);

    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, argv[1], nullptr, nullptr, argv + 1, environ);
    if (error != 0) {
        std::fprintf(stderr, "whole-run: cannot start %s: %s\n", argv[1], std::strerror(error));
        return kCannotStart;
    }
    testPid = pid;
    int status = 0;
    for (;;) {
        int any = 0;
        const pid_t ended = ::waitpid(-1, &any, 0);
        if (ended == pid) {
            status = any;
            break;
        }
        if (ended < 0 && errno != EINTR) {
            status = 1 << 8;
            break;
        }
    }
    testPid = 0;
    EndLeftovers();
    return ExitCodeOf(status);
}
