/*
 * Failures come back as false or empty results with a message built by ErrnoText, which must run
 * straight after the failing call while errno still holds its code. RunFolder picks a folder from
 * the environment and the effective user, and EnsurePrivateFolder creates or checks it. AppendLine
 * serialises writers with flock and keeps lines whole. CaptureOutput runs a child with its stdout
 * on a pipe, reads until end of file or a deadline, then reaps the child.
 */
#include "helpers/ProgramSupport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn so that the child inherits this process's environment unchanged.
extern char** environ;

namespace programs {

// Closes the descriptor held so far before taking over the other's; the self check keeps a
// self-move from closing the descriptor it would then keep.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    if (fd_ >= 0)
        close(fd_);
}

// Leaves -1 behind, so neither the destructor nor a later move closes the descriptor handed out.
int UniqueFd::Release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

std::string ErrnoText()
{
    return std::strerror(errno);
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    // For text that is all blanks both searches give npos and the result is empty; for " ab"
    // followed by a line end, first is 1 and last is 2, so substr(1, 2) gives "ab".
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string ReadFirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return Trim(line);
}

std::string FolderOf(const std::string& path)
{
    // "/usr/bin/tool" gives "/usr/bin", a name with no slash gives ".", and "/tool" gives "/"
    // rather than an empty text.
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    return FolderOf(std::string(buffer, static_cast<size_t>(length)));
}

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Creates the folder when it is missing; an existing one must be a real
// folder, and below a shared place such as /tmp also one of our own.
bool EnsurePrivateFolder(const std::string& folder, bool mustBeOwn, std::string& error)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + folder + ": " + ErrnoText();
        return false;
    }
    struct stat info;
    // lstat rather than stat, so a symbolic link at the path is not S_ISDIR and is refused instead
    // of followed.
    if (lstat(folder.c_str(), &info) != 0) {
        error = "cannot inspect " + folder + ": " + ErrnoText();
        return false;
    }
    if (!S_ISDIR(info.st_mode) || (mustBeOwn && info.st_uid != geteuid())) {
        error = folder + " is not a folder of this user";
        return false;
    }
    return true;
}

}  // namespace

std::string MeasurementLogPath(const std::string& binFolder)
{
    const std::string configured = Environment("TIDEWELL_MEASUREMENT_LOG");
    if (!configured.empty())
        return configured;
    return binFolder.empty() ? std::string() : binFolder + "/measurement.log";
}

std::string SimulatedMachineFolder()
{
    return Environment("TIDEWELL_SIMULATED_MACHINE");
}

std::string RunFolder(std::string& error)
{
    const std::string machine = SimulatedMachineFolder();
    if (!machine.empty())
        return EnsurePrivateFolder(machine, false, error) ? machine : std::string();

    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    std::string folder;
    bool mustBeOwn = false;
    if (!runtime.empty()) {
        folder = runtime + "/tidewell";
    } else if (geteuid() == 0) {
        folder = "/run/tidewell";
    } else {
        // Only this case checks the owner, since any user can create a folder of this name under
        // /tmp first.
        folder = "/tmp/tidewell-" + std::to_string(geteuid());
        mustBeOwn = true;
    }
    return EnsurePrivateFolder(folder, mustBeOwn, error) ? folder : std::string();
}

std::string UtcTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts;
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

bool AppendLine(const std::string& path, const std::string& line, std::string& error)
{
    // The lock taken below is released when fd is closed on return, on every path out.
    UniqueFd fd(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.IsOpen()) {
        error = "cannot open " + path + ": " + ErrnoText();
        return false;
    }
    if (flock(fd.Get(), LOCK_EX) != 0) {
        error = "cannot lock " + path + ": " + ErrnoText();
        return false;
    }
    // The size seen under the lock is where this line begins, the point to cut back to if a write
    // fails partway.
    struct stat before;
    if (fstat(fd.Get(), &before) != 0) {
        error = "cannot inspect " + path + ": " + ErrnoText();
        return false;
    }
    const std::string record = line + "\n";
    size_t written = 0;
    // write may take only part of the record, so the loop continues from written, and an EINTR is
    // retried.
    while (written < record.size()) {
        const ssize_t n = write(fd.Get(), record.data() + written, record.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = "cannot write " + path + ": " + ErrnoText();
            // Every writer appends under the lock, so the file ended at
            // `before` until this write began.
            if (written > 0 && ftruncate(fd.Get(), before.st_size) != 0)
                error += " (a partial line remains)";
            return false;
        }
        written += static_cast<size_t>(n);
    }
    if (fdatasync(fd.Get()) != 0) {
        error = "cannot flush " + path + ": " + ErrnoText();
        return false;
    }
    return true;
}

bool ParseInteger(const std::string& text, long long minimum, long long maximum, long long& value)
{
    const size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    // At most 18 digits keep strtoll below the long long limit of about 9.2e18, so no overflow
    // reaches the range check; "" and "-" fail here.
    if (text.size() == start || text.size() - start > 18)
        return false;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

bool CaptureOutput(const std::vector<std::string>& argv, int timeoutSeconds, std::string& output)
{
    output.clear();
    // posix_spawn, unlike posix_spawnp, does not search PATH, hence the demand for an absolute
    // path.
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/')
        return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // dup2 onto descriptor 1 clears close-on-exec there, so only this copy of the pipe's write end
    // survives into the child, as its stdout.
    posix_spawn_file_actions_adddup2(&files, writeEnd.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // The parent drops its write end right after spawning; while it still held one, read would
    // never see end of file.
    writeEnd = UniqueFd();
    if (spawned != 0)
        return false;

    // Read until the program closes its end or the time is up.
    const time_t deadline = time(nullptr) + timeoutSeconds;
    bool timedOut = false;
    for (;;) {
        // The deadline counts in whole seconds: with a timeout of 5, poll first waits up to 5000
        // ms, then after each read only up to the seconds still left.
        const time_t left = deadline - time(nullptr);
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd ready{readEnd.Get(), POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left) * 1000);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            timedOut = polled == 0;
            break;
        }
        char buffer[4096];
        const ssize_t got = read(readEnd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, static_cast<size_t>(got));
    }
    // Only a timeout kills the child; after end of file it is simply waited for.
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that was killed by a signal or exited nonzero gives false, though output keeps
    // whatever was read.
    return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace programs
