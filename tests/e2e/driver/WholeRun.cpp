// whole-run: runs one whole-run test and ends whatever the test left running.
//
//   whole-run <program> [arguments...] [--work-in <folder>]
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
// A whole run's installation folder must leave room for the project's name
// (the runner takes its longest name from the length of BENCHMARK_DIR), and
// a run's work folder below a build in a deep clone does not. So an argument
// pair "--work-in <folder>" is given on as "--work-in <link>", a short link
// in /tmp to the folder, made for this run: the run's folders lie in
// <folder> as ever, reached by short paths. The link goes when the run
// passed or was skipped; after a failure it stays, so that the paths the
// run's messages name still lead to its files, and this program says where
// it points.
//
// SIGTERM, SIGINT and SIGHUP are passed on to the test's program, and what it
// left is ended all the same. The exit code is the program's (128 + the
// signal when a signal ended it), 127 when it cannot start.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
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
constexpr int kSkipped = 77;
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

// A fresh link in /tmp to `folder` (made when missing); empty, said on
// standard error, when it cannot be made.
std::string ShortLinkTo(const std::string& folder)
{
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    const std::filesystem::path real = std::filesystem::canonical(folder, failure);
    if (failure) {
        std::fprintf(stderr, "whole-run: cannot make the work folder %s: %s\n", folder.c_str(),
                     failure.message().c_str());
        return std::string();
    }
    std::srand(static_cast<unsigned>(::getpid() ^ std::time(nullptr)));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/tmp/tidewell-runs.%06x", static_cast<unsigned>(std::rand()) & 0xffffffu);
        if (::symlink(real.c_str(), name) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    std::fprintf(stderr, "whole-run: cannot make a short link to %s: %s\n", real.c_str(), std::strerror(errno));
    return std::string();
}

// Gives "--work-in <folder>" among `args` a short link in place of the
// folder; returns the link, empty when there is none. `failed` when it could
// not be made.
std::string ShortenWorkIn(std::vector<std::string>& args, bool& failed)
{
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--work-in") {
            const std::string link = ShortLinkTo(args[i + 1]);
            failed = link.empty();
            if (!failed)
                args[i + 1] = link;
            return link;
        }
    }
    return std::string();
}

// After the run: the link goes with a run that passed or was skipped, and
// stays, named, after one that failed.
void EndLink(const std::string& link, int code)
{
    if (link.empty())
        return;
    if (code == 0 || code == kSkipped) {
        ::unlink(link.c_str());
        return;
    }
    std::error_code failure;
    const std::filesystem::path real = std::filesystem::read_symlink(link, failure);
    std::fprintf(stderr, "whole-run: %s is a link to %s\n", link.c_str(), real.c_str());
}

// Waits for the test's program, reaping what else ends meanwhile.
int WaitFor(pid_t pid)
{
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, 0);
        if (ended == pid)
            return status;
        if (ended < 0 && errno != EINTR)
            return 1 << 8;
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
        std::fprintf(stderr, "usage: whole-run <program> [arguments...] [--work-in <folder>]\n");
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

    std::vector<std::string> args(argv + 1, argv + argc);
    bool failed = false;
    const std::string link = ShortenWorkIn(args, failed);
    if (failed)
        return kCannotStart;
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    argp.push_back(nullptr);

    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, argp[0], nullptr, nullptr, argp.data(), environ);
    if (error != 0) {
        std::fprintf(stderr, "whole-run: cannot start %s: %s\n", argp[0], std::strerror(error));
        EndLink(link, 0);
        return kCannotStart;
    }
    testPid = pid;
    const int status = WaitFor(pid);
    testPid = 0;
    EndLeftovers();
    const int code = ExitCodeOf(status);
    EndLink(link, code);
    return code;
}
