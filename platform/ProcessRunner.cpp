#include "platform/ProcessRunner.h"

#include <wx/log.h>
#include <wx/process.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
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

// A program named without a path is looked up in PATH, as the start does.
bool FoundInPath(const wxString& name)
{
    wxString path;
    wxGetEnv("PATH", &path);
    for (const wxString& folder : wxSplit(path, ':', '\0')) {
        const wxString candidate = (folder.empty() ? wxString(".") : folder) + "/" + name;
        if (::access(candidate.fn_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// Refuses, with a log line, what cannot start: a child that fails to start
// would otherwise only show as an exit code of its own.
bool Runnable(const wxArrayString& argv, const char* caller)
{
    if (argv.empty() || argv[0].empty()) {
        wxLogError("%s: no program to start", caller);
        return false;
    }
    if (argv[0].Find('/') == wxNOT_FOUND ? !FoundInPath(argv[0]) : ::access(argv[0].fn_str(), X_OK) != 0) {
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

}  // namespace

// Receives the child's end from wxWidgets and hands it to its owner, if the
// owner still exists.
class ChildProcess::Watcher : public wxProcess {
public:
    explicit Watcher(ChildProcess* owner) : owner_(owner) {}
    void Disown() { owner_ = nullptr; }

    void OnTerminate(int, int status) override
    {
        if (owner_)
            owner_->Ended(status);
        delete this;
    }

private:
    ChildProcess* owner_;
};

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess()
{
    if (watcher_)
        watcher_->Disown();
}

bool ChildProcess::Start(const wxArrayString& argv, EndHandler onEnd)
{
    if (IsRunning()) {
        wxLogError("ChildProcess::Start: '%s' (pid %ld) is still running", argv.empty() ? "" : argv[0], pid_);
        return false;
    }
    if (!Runnable(argv, "ChildProcess::Start"))
        return false;

    std::vector<const wchar_t*> args;
    for (const wxString& arg : argv)
        args.push_back(arg.wc_str());
    args.push_back(nullptr);

    wxExecuteEnv environment;
    environment.cwd = workingFolder_;
    if (!extraEnvironment_.empty()) {
        wxGetEnvMap(&environment.env);
        for (const auto& variable : extraEnvironment_)
            environment.env[variable.first] = variable.second;
    }

    Watcher* watcher = new Watcher(this);
    const long pid = wxExecute(args.data(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, watcher, &environment);
    if (pid <= 0) {
        delete watcher;
        wxLogError("ChildProcess::Start: cannot start '%s'", argv[0]);
        return false;
    }
    watcher_ = watcher;
    pid_ = pid;
    onEnd_ = std::move(onEnd);
    return true;
}

void ChildProcess::Ended(int wxStatus)
{
    watcher_ = nullptr;
    // wxWidgets reports an exit code as it is and a death by signal N as -N.
    const ExitStatus status = wxStatus >= 0 ? ExitStatus::Exited(wxStatus) : ExitStatus::Killed(-wxStatus);
    EndHandler onEnd = std::move(onEnd_);
    onEnd_ = nullptr;
    if (onEnd)
        onEnd(status);
}

bool ChildProcess::Signal(int signal)
{
    // Until its end has been reported the child is not reaped, so its pid
    // (and the group it leads) cannot belong to anybody else.
    if (!IsRunning() || pid_ <= 1)
        return false;
    if (::kill(static_cast<pid_t>(-pid_), signal) == 0)
        return true;
    // Right after the start the child may not lead its group yet: then it
    // has started nothing either, and the signal goes to the child alone.
    return errno == ESRCH && ::kill(static_cast<pid_t>(pid_), signal) == 0;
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

    bool Spawn(const wxArrayString& argv)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        readEnd_ = fds[0];

        std::vector<std::string> storage;
        for (const wxString& arg : argv)
            storage.emplace_back(arg.fn_str());
        std::vector<char*> args;
        for (std::string& arg : storage)
            args.push_back(&arg[0]);
        args.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        const int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(fds[1]);
        if (error != 0) {
            errno = error;
            return false;
        }
        pid_ = pid;
        return true;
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
        status = WIFEXITED(raw) ? ExitStatus::Exited(WEXITSTATUS(raw))
                                : ExitStatus::Killed(WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
        return true;
    }

    // Its process group still exists while the child is unreaped or while
    // anything it started holds the output open, so the id cannot be reused.
    void KillGroup() { ::kill(-pid_, SIGKILL); }

    void Lines(wxArrayString& output) const
    {
        size_t start = 0;
        while (start < bytes_.size()) {
            size_t end = bytes_.find('\n', start);
            if (end == std::string::npos)
                end = bytes_.size();
            output.Add(DecodeLine(bytes_.substr(start, end - start)));
            start = end + 1;
        }
    }

private:
    int readEnd_ = -1;
    pid_t pid_ = 0;
    bool reaped_ = false;
    std::string bytes_;
};

}  // namespace

RunResult RunAndCapture(const wxArrayString& argv, wxArrayString& output, ExitStatus& status, int timeoutMs)
{
    output.clear();
    status = ExitStatus();
    if (!Runnable(argv, "RunAndCapture"))
        return RunResult::NotStarted;
    CapturedChild child;
    if (!child.Spawn(argv)) {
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

}  // namespace platform
