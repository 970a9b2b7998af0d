#include "platform/ProcessRunner.h"

#include "platform/Environment.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

ExitStatus ExitStatus::Exited(int code)
{
    ExitStatus status;
    status.exited = true;
    status.code = code;
    return status;
}

ExitStatus ExitStatus::Killed(int signal)
{
    ExitStatus status;
    status.signal = signal;
    return status;
}

wxString ExitStatus::Describe() const
{
    if (exited)
        return wxString::Format("exit code %d", code);
    return signal > 0 ? wxString::Format("killed by signal %d", signal) : wxString("ended for an unknown reason");
}

namespace {

// A program named without a path is looked up in PATH, as the start does;
// empty when it is not there.
wxString FindInPath(const wxString& name)
{
    wxString path;
    GetEnv("PATH", &path);
    for (const wxString& folder : wxSplit(path, ':', '\0')) {
        const wxString candidate = (folder.empty() ? wxString(".") : folder) + "/" + name;
        if (::access(candidate.fn_str(), X_OK) == 0)
            return candidate;
    }
    return wxString();
}

// Refuses, with a log line, what cannot start: a child that fails to start
// would otherwise only show as an exit code of its own.
bool Runnable(const wxArrayString& argv, const char* caller)
{
    if (argv.empty() || argv[0].empty()) {
        wxLogError("%s: no program to start", caller);
        return false;
    }
    if (argv[0].Find('/') == wxNOT_FOUND ? FindInPath(argv[0]).empty() : ::access(argv[0].fn_str(), X_OK) != 0) {
        wxLogError("%s: '%s' cannot be run: %s", caller, argv[0],
                   argv[0].Find('/') == wxNOT_FOUND ? "not found in PATH" : strerror(errno));
        return false;
    }
    return true;
}

wxString DecodeLine(std::string bytes)
{
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    return text.empty() && !bytes.empty() ? wxString(bytes.data(), wxConvISO8859_1, bytes.size()) : text;
}

// Lines of `bytes` split at "\n", each decoded as DecodeLine does.
void AddLines(const std::string& bytes, size_t start, wxArrayString& lines)
{
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.Add(DecodeLine(bytes.substr(start, end - start)));
        start = end + 1;
    }
}

std::string Bytes(const wxString& text)
{
    return std::string(text.fn_str());
}

// Our environment, with `extra` added or replacing what it names.
std::vector<std::string> Environment(const std::map<wxString, wxString>& extra)
{
    std::map<std::string, std::string> replacing;
    for (const auto& variable : extra)
        replacing[Bytes(variable.first)] = Bytes(variable.second);
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (replacing.count(text.substr(0, text.find('='))) == 0)
            entries.push_back(text);
    }
    for (const auto& variable : replacing)
        entries.push_back(variable.first + "=" + variable.second);
    return entries;
}

// The null-terminated array exec expects; `strings` must outlive it.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// How a child starts besides its arguments.
struct SpawnSetup {
    std::string workingFolder;             // empty: ours
    std::vector<std::string> environment;  // complete, see Environment()
    int output = -1;                       // becomes its standard output (with empty input); -1: both ours
    int error = -1;                        // becomes its standard error; -1: ours
    // In a session of its own it has no controlling terminal, so job control
    // never stops it for reading or writing a terminal it shares with us.
    bool ownSession = false;
    // Its whole process group is killed when this program ends, however it
    // ends (see Lifeline).
    bool endsWithUs = true;
};

// The read end of a pipe whose write end only this program holds, open
// until it ends: the kernel closes it then, even after SIGKILL, and every
// guard waiting on the read end learns of it at once. Unlike a parent-death
// signal it does not depend on the thread that started the child.
// A copy of this program made by fork (without exec) makes its own: the
// write end it inherited is also held by the original.
int Lifeline()
{
    static std::mutex lock;
    static pid_t owner = 0;
    static int readEnd = -1;
    std::lock_guard<std::mutex> guard(lock);
    if (owner != ::getpid()) {
        int fds[2];
        readEnd = ::pipe2(fds, O_CLOEXEC) == 0 ? fds[0] : -1;  // the write end stays open, unused, for good
        owner = ::getpid();
    }
    return readEnd;
}

// Everything below runs in a child between fork and exec: a copy of a
// program that may have other threads, so it calls only what is safe there
// (no allocation, no locks, no logging).

void ResetSignals()
{
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void CloseFrom(int first)
{
    if (::close_range(static_cast<unsigned>(first), ~0U, 0) == 0)
        return;
    for (int fd = first; fd < 65536; ++fd)
        ::close(fd);
}

// Tells the starter why the program could not be run, then ends.
[[noreturn]] void ExecFailed(int report)
{
    const int error = errno;
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

[[noreturn]] void Exec(const char* program, char* const* argv, char* const* envp, int report)
{
    ::execve(program, argv, envp);
    ExecFailed(report);
}

void WakeGuard(int) {}

// The group's guard: the first process of the child's group. It runs the
// program as its own child, passes its end on as its own, and kills the
// whole group as soon as the lifeline says that the starter has ended.
[[noreturn]] void Guard(const char* program, char* const* argv, char* const* envp, int report, int lifeline)
{
    // Stops aimed at the group are for the program; its end is ours.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        ::sigaction(signal, &ignore, nullptr);
    struct sigaction wake = {};
    wake.sa_handler = WakeGuard;
    ::sigaction(SIGCHLD, &wake, nullptr);
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &childSignal, nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        ExecFailed(report);
    if (pid == 0) {
        ResetSignals();
        ::close(lifeline);  // the report pipe closes on exec
        Exec(program, argv, envp, report);
    }
    ::close(report);
    sigset_t waiting;
    sigemptyset(&waiting);
    pollfd watch = {lifeline, POLLIN, 0};
    for (;;) {
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) == pid) {
            if (WIFEXITED(raw))
                ::_exit(WEXITSTATUS(raw));
            const int signal = WTERMSIG(raw);
            struct sigaction standard = {};
            standard.sa_handler = SIG_DFL;
            ::sigaction(signal, &standard, nullptr);
            ::sigprocmask(SIG_SETMASK, &waiting, nullptr);
            ::kill(::getpid(), signal);
            ::_exit(128 + signal);
        }
        if (::ppoll(&watch, 1, nullptr, &waiting) > 0 && watch.revents != 0)
            ::kill(0, SIGKILL);  // the starter is gone: so is its group
    }
}

// Starts argv (argv[0] looked up in our PATH) as the leader of a new process
// group (and session, when asked), with default signal handling and no
// descriptor of ours but 0-2. Returns 0 with `pid` set, or the errno value
// of the failure (also of a working folder that cannot be entered or a
// program that cannot be run).
int Spawn(const wxArrayString& argv, SpawnSetup setup, pid_t& pid)
{
    std::vector<std::string> args;
    for (const wxString& arg : argv)
        args.push_back(Bytes(arg));
    std::vector<char*> argPointers = Pointers(args);
    std::vector<char*> environmentPointers = Pointers(setup.environment);
    const std::string program = argv[0].Find('/') == wxNOT_FOUND ? Bytes(FindInPath(argv[0])) : args[0];
    const int lifeline = setup.endsWithUs ? Lifeline() : -1;
    if (setup.endsWithUs && lifeline < 0)
        return EMFILE;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;

    pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (pid == 0) {
        ResetSignals();
        if (setup.ownSession ? ::setsid() < 0 : ::setpgid(0, 0) != 0)
            ExecFailed(report[1]);
        if (setup.output >= 0) {
            const int empty = ::open("/dev/null", O_RDONLY);
            if (empty < 0 || ::dup2(empty, 0) < 0 || ::dup2(setup.output, 1) < 0)
                ExecFailed(report[1]);
        }
        if (setup.error >= 0 && ::dup2(setup.error, 2) < 0)
            ExecFailed(report[1]);
        if (!setup.workingFolder.empty() && ::chdir(setup.workingFolder.c_str()) != 0)
            ExecFailed(report[1]);
        // Keep 0-2, the report pipe (as 3) and the lifeline (as 4), moved
        // out of the way first: either may have been 3 or 4 already.
        const int reportCopy = ::fcntl(report[1], F_DUPFD_CLOEXEC, 100);
        const int lifelineCopy = lifeline >= 0 ? ::fcntl(lifeline, F_DUPFD, 100) : -1;
        if (reportCopy < 0 || ::dup2(reportCopy, 3) < 0 || (lifeline >= 0 && (lifelineCopy < 0 || ::dup2(lifelineCopy, 4) < 0)))
            ExecFailed(report[1]);
        ::fcntl(3, F_SETFD, FD_CLOEXEC);
        CloseFrom(lifeline >= 0 ? 5 : 4);
        if (lifeline >= 0)
            Guard(program.c_str(), argPointers.data(), environmentPointers.data(), 3, 4);
        Exec(program.c_str(), argPointers.data(), environmentPointers.data(), 3);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        ::waitpid(pid, nullptr, 0);
        return error ? error : ENOEXEC;
    }
    return 0;
}

ExitStatus FromWaitStatus(int raw)
{
    return WIFEXITED(raw) ? ExitStatus::Exited(WEXITSTATUS(raw))
                          : ExitStatus::Killed(WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
}

// Without a process descriptor to wait on (an old kernel), how often the
// relay looks whether the child has ended.
constexpr int kEndCheckMs = 100;

bool HasEnded(pid_t pid)
{
    siginfo_t info = {};
    const int result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    // Reaped by somebody else: it has ended too.
    return result == 0 ? info.si_pid == pid : errno == ECHILD;
}

// Passes a child's standard error on to ours and keeps its last bytes.
class ErrorRelay {
public:
    ErrorRelay(int readEnd, size_t keepBytes) : readEnd_(readEnd), keepBytes_(keepBytes) {}
    ~ErrorRelay() { Close(); }
    ErrorRelay(const ErrorRelay&) = delete;
    ErrorRelay& operator=(const ErrorRelay&) = delete;

    // Relays until the output closes or the child `pid` has ended; then
    // takes what is left in the pipe and closes it. Anything the child left
    // running may hold the pipe open for good: the end does not wait for it.
    void Run(pid_t pid)
    {
        const int endWatch = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        pollfd watches[2] = {{readEnd_, POLLIN, 0}, {endWatch, POLLIN, 0}};
        for (;;) {
            const int ready = ::poll(watches, endWatch >= 0 ? 2 : 1, endWatch >= 0 ? -1 : kEndCheckMs);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0 && watches[0].revents != 0 && !PassOn(kChunk))
                break;  // the output is closed
            if (HasEnded(pid)) {
                int pending = 0;
                if (::ioctl(readEnd_, FIONREAD, &pending) != 0)
                    pending = 0;
                while (pending > 0 && PassOn(std::min<size_t>(kChunk, pending)))
                    pending -= static_cast<int>(std::min<size_t>(kChunk, pending));
                break;
            }
        }
        if (endWatch >= 0)
            ::close(endWatch);
        Close();
    }

    // Whole lines: one cut at the front by the limit is left out.
    wxArrayString Lines() const
    {
        wxArrayString lines;
        const size_t firstEnd = tail_.find('\n');
        AddLines(tail_, cut_ ? (firstEnd == std::string::npos ? tail_.size() : firstEnd + 1) : 0, lines);
        return lines;
    }

private:
    static constexpr size_t kChunk = 4096;

    // Reads at most `most` bytes; false at the end of the output.
    bool PassOn(size_t most)
    {
        char chunk[kChunk];
        const ssize_t got = ::read(readEnd_, chunk, std::min(most, sizeof chunk));
        if (got <= 0)
            return got < 0 && errno == EINTR;
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(2, chunk + written, static_cast<size_t>(got - written));
            if (n < 0 && errno != EINTR)
                break;  // our own standard error is gone: keep the tail all the same
            written += std::max<ssize_t>(n, 0);
        }
        tail_.append(chunk, static_cast<size_t>(got));
        if (tail_.size() > keepBytes_) {
            tail_.erase(0, tail_.size() - keepBytes_);
            cut_ = true;
        }
        return true;
    }

    void Close()
    {
        if (readEnd_ >= 0)
            ::close(readEnd_);
        readEnd_ = -1;
    }

    int readEnd_;
    const size_t keepBytes_;
    std::string tail_;
    bool cut_ = false;  // its front was dropped
};

}  // namespace

// What the thread awaiting a child's end shares with the ChildProcess that
// started it. The thread holds it too, so an owner destroyed before the end
// leaves the thread nothing freed to touch; the thread still reaps the child.
struct ChildProcess::Watch {
    Watch(ChildProcess* owner_, pid_t pid_) : pid(pid_), owner(owner_) {}

    const pid_t pid;
    std::mutex mutex;
    ChildProcess* owner;  // null once the owner is destroyed
    bool reaped = false;  // the pid may belong to somebody else now
    std::unique_ptr<ErrorRelay> errors;  // only with the capture of standard error
};

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess()
{
    if (watch_) {
        std::lock_guard<std::mutex> lock(watch_->mutex);
        watch_->owner = nullptr;
    }
}

bool ChildProcess::Start(const wxArrayString& argv, EndHandler onEnd)
{
    if (IsRunning()) {
        wxLogError("ChildProcess::Start: '%s' (pid %ld) is still running", argv.empty() ? "" : argv[0], pid_);
        return false;
    }
    if (!Runnable(argv, "ChildProcess::Start"))
        return false;

    SpawnSetup setup;
    setup.workingFolder = Bytes(workingFolder_);
    setup.environment = Environment(extraEnvironment_);
    setup.ownSession = true;
    setup.endsWithUs = endsWithUs_;
    int errorPipe[2] = {-1, -1};
    if (errorKeepBytes_ > 0 && ::pipe2(errorPipe, O_CLOEXEC) != 0) {
        wxLogError("ChildProcess::Start: cannot start '%s': %s", argv[0], strerror(errno));
        return false;
    }
    std::unique_ptr<ErrorRelay> errors;
    if (errorPipe[0] >= 0)
        errors = std::make_unique<ErrorRelay>(errorPipe[0], errorKeepBytes_);
    setup.error = errorPipe[1];
    pid_t pid = 0;
    const int error = Spawn(argv, std::move(setup), pid);
    if (errorPipe[1] >= 0)
        ::close(errorPipe[1]);  // the child's copy is the only writer now
    if (error) {
        wxLogError("ChildProcess::Start: cannot start '%s': %s", argv[0], strerror(error));
        return false;
    }
    auto watch = std::make_shared<Watch>(this, pid);
    watch->errors = std::move(errors);
    try {
        // Detached: a child left running must not hold up our own exit.
        std::thread(&ChildProcess::AwaitEnd, watch).detach();
    } catch (const std::system_error& error) {
        // Nobody would reap it or report its end: it must not run on.
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        wxLogError("ChildProcess::Start: cannot watch '%s': %s", argv[0], error.what());
        return false;
    }
    watch_ = std::move(watch);
    pid_ = pid;
    onEnd_ = std::move(onEnd);
    errorLines_.clear();
    return true;
}

// On a thread of its own: waits for this child only (the children of other
// code are theirs to reap), then hands the end to the GUI thread.
void ChildProcess::AwaitEnd(std::shared_ptr<Watch> watch)
{
    wxArrayString errorLines;
    if (watch->errors) {
        watch->errors->Run(watch->pid);
        errorLines = watch->errors->Lines();
    }
    // Waiting without reaping keeps the pid, and the group it leads, ours
    // until `reaped` is set under the lock that Signal() holds while it sends.
    siginfo_t info;
    int result;
    do
        result = ::waitid(P_PID, static_cast<id_t>(watch->pid), &info, WEXITED | WNOWAIT);
    while (result != 0 && errno == EINTR);

    std::lock_guard<std::mutex> lock(watch->mutex);
    ExitStatus status;  // how it ended stays unknown when something else reaped it
    int raw = 0;
    if (result == 0 && ::waitpid(watch->pid, &raw, WNOHANG) == watch->pid)
        status = FromWaitStatus(raw);
    watch->reaped = true;
    wxAppConsole* const app = wxAppConsole::GetInstance();
    if (watch->owner && app) {
        // The owner may be destroyed before this runs: it then finds no owner.
        app->CallAfter([watch, status, errorLines] {
            if (watch->owner)
                watch->owner->Ended(status, errorLines);
        });
    }
}

void ChildProcess::Ended(const ExitStatus& status, const wxArrayString& errorLines)
{
    watch_.reset();
    errorLines_ = errorLines;
    EndHandler onEnd = std::move(onEnd_);
    onEnd_ = nullptr;
    if (onEnd)
        onEnd(status);
}

bool ChildProcess::Signal(int signal)
{
    if (!watch_)
        return false;
    std::lock_guard<std::mutex> lock(watch_->mutex);
    return !watch_->reaped && ::kill(-watch_->pid, signal) == 0;
}

bool ChildProcess::Terminate()
{
    return Signal(SIGTERM);
}

bool ChildProcess::Kill()
{
    return Signal(SIGKILL);
}

namespace {

// A spawned child with its output pipe.
class CapturedChild {
public:
    ~CapturedChild()
    {
        if (readEnd_ >= 0)
            ::close(readEnd_);
    }

    // With `errorsToo` its standard error goes into the same pipe.
    bool Spawn(const wxArrayString& argv, bool errorsToo)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        readEnd_ = fds[0];
        SpawnSetup setup;
        setup.environment = Environment({});
        setup.output = fds[1];
        if (errorsToo)
            setup.error = fds[1];
        const int error = platform::Spawn(argv, std::move(setup), pid_);
        ::close(fds[1]);
        errno = error;
        return error == 0;
    }

    // Reads what is there, waiting at most `waitMs`; false at the end of the output.
    bool Read(int waitMs)
    {
        pollfd poller = {readEnd_, POLLIN, 0};
        if (::poll(&poller, 1, waitMs) <= 0)
            return true;
        char chunk[4096];
        const ssize_t n = ::read(readEnd_, chunk, sizeof chunk);
        if (n < 0)
            return errno == EINTR || errno == EAGAIN;
        bytes_.append(chunk, static_cast<size_t>(n));
        return n > 0;
    }

    // True once the child has ended; `status` then says how.
    bool Reap(bool wait, ExitStatus& status)
    {
        if (reaped_)
            return true;
        int raw = 0;
        pid_t result;
        do
            result = ::waitpid(pid_, &raw, wait ? 0 : WNOHANG);
        while (result < 0 && errno == EINTR);
        if (result != pid_)
            return false;
        reaped_ = true;
        status = FromWaitStatus(raw);
        return true;
    }

    // Its process group still exists while the child is unreaped or while
    // anything it started holds the output open, so the id cannot be reused.
    void KillGroup() { ::kill(-pid_, SIGKILL); }

    void Lines(wxArrayString& output) const { AddLines(bytes_, 0, output); }

private:
    int readEnd_ = -1;
    pid_t pid_ = 0;
    bool reaped_ = false;
    std::string bytes_;
};

RunResult RunToEnd(const wxArrayString& argv, bool errorsToo, wxArrayString& output, ExitStatus& status, int timeoutMs)
{
    output.clear();
    status = ExitStatus();
    if (!Runnable(argv, "RunAndCapture"))
        return RunResult::NotStarted;
    CapturedChild child;
    if (!child.Spawn(argv, errorsToo)) {
        wxLogError("RunAndCapture: cannot start '%s': %s", argv[0], strerror(errno));
        return RunResult::NotStarted;
    }
    const wxLongLong deadline = wxGetLocalTimeMillis() + timeoutMs;
    bool open = true;
    bool ended = false;
    RunResult result = RunResult::Finished;
    while (open || !ended) {
        const long remaining = (deadline - wxGetLocalTimeMillis()).ToLong();
        if (remaining <= 0) {
            child.KillGroup();
            result = RunResult::TimedOut;
            break;
        }
        // After the output closes only the end is awaited, in short steps.
        const int step = static_cast<int>(std::min(remaining, open ? 50L : 5L));
        if (open)
            open = child.Read(step);
        else
            ::poll(nullptr, 0, step);
        ended = child.Reap(false, status);
    }
    child.Reap(true, status);
    child.Lines(output);
    return result;
}

}  // namespace

RunResult RunAndCapture(const wxArrayString& argv, wxArrayString& output, ExitStatus& status, int timeoutMs)
{
    return RunToEnd(argv, false, output, status, timeoutMs);
}

RunResult RunAndCaptureAll(const wxArrayString& argv, wxArrayString& output, ExitStatus& status, int timeoutMs)
{
    return RunToEnd(argv, true, output, status, timeoutMs);
}

}  // namespace platform
