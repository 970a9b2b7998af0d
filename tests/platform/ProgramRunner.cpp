/*
 * Starts the test helper programs with posix_spawn and collects what they did. Each child reads
 * stdin from /dev/null and writes stdout and stderr to files in the scratch folder, named by a
 * per-runner number. The child's pid maps to that number in started_ until Wait kills or reaps the
 * child, reads both files back and drops the entry. IsRunning stores an exit status in ended_
 * because waitpid can reap a child only once, and Wait reads the code from there. The environment
 * is built once in the constructor; the file also holds small parsers for the line, field and time
 * formats the helpers write.
 */
#include "ProgramRunner.h"

#include "tests/support/TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// POSIX requires the program to declare environ itself; it is the environment the test process
// started with.
extern char** environ;

namespace testsupport {

namespace {

// Any status other than a normal exit, such as death by a signal, maps to -1, the same value a
// ProgramResult starts with.
int ExitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramRunner::ProgramRunner(std::filesystem::path scratch, std::map<std::string, std::string> env)
    : scratch_(std::move(scratch))
{
    // Each prefix includes the '=' so only these exact names are dropped, and a longer name such
    // as XDG_RUNTIME_DIR_X is kept. Entries from `env` are appended afterwards, so a dropped name
    // comes back only with the test's own value.
    static const char* const kChosen[] = {"TIDEWELL_SIMULATED_MACHINE=", "TIDEWELL_MEASUREMENT_LOG=",
                                          "XDG_RUNTIME_DIR="};
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool chosen = false;
        for (const char* prefix : kChosen)
            chosen = chosen || text.rfind(prefix, 0) == 0;
        if (!chosen)
            environment_.push_back(text);
    }
    for (const auto& [name, value] : env)
        environment_.push_back(name + "=" + value);
}

ProgramRunner::~ProgramRunner()
{
    // Each child is killed and then reaped with waitpid, so the test process leaves no zombie
    // children behind.
    for (const auto& entry : started_) {
        kill(entry.first, SIGKILL);
        waitpid(entry.first, nullptr, 0);
    }
}

std::string ProgramRunner::Program(const std::string& name)
{
    // TW_PROGRAMS_DIR comes from the build; nothing checks that the named program exists there.
    return std::string(TW_PROGRAMS_DIR) + "/" + name;
}

pid_t ProgramRunner::Start(const std::string& program, const std::vector<std::string>& args)
{
    // Files are named by this counter, not by pid: the first start writes out-1 and err-1. A pid
    // the system reuses therefore never collides with earlier captures.
    const int number = ++counter_;
    const std::string out = (scratch_ / ("out-" + std::to_string(number))).string();
    const std::string err = (scratch_ / ("err-" + std::to_string(number))).string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // A helper that reads its input sees end of file at once instead of waiting on the test's
    // terminal.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // O_TRUNC means a second runner sharing the same scratch folder overwrites captures that carry
    // the same number.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // argv[0] is the path itself. The const_casts only satisfy posix_spawn's char* parameters, and
    // the strings must outlive the call, as these locals do.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment_)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn, not posix_spawnp, so `program` must be a path; no PATH search is done. The call
    // returns an error number instead of setting errno.
    const int failed = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0)
        return -1;
    // Only a successful spawn is recorded, so IsRunning and Wait treat any other pid as unknown.
    started_[pid] = number;
    return pid;
}

bool ProgramRunner::IsRunning(pid_t pid)
{
    // A pid that is unknown or already reaped answers false without another waitpid, which could
    // no longer report its status.
    if (started_.count(pid) == 0 || ended_.count(pid) != 0)
        return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs; any result other than the pid
    // counts as running.
    if (waitpid(pid, &status, WNOHANG) != pid)
        return true;
    ended_[pid] = ExitCode(status);
    return false;
}

ProgramResult ProgramRunner::Wait(pid_t pid, int timeoutMs)
{
    ProgramResult result;
    const auto found = started_.find(pid);
    if (found == started_.end())
        return result;
    // Polls every 5 ms until the deadline; a 100 ms timeout allows about 20 checks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsRunning(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // On timeout the child is killed and reaped, and exitCode stays -1. The output it wrote so far
    // is still read below.
    if (IsRunning(pid)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    } else {
        result.exitCode = ended_[pid];
    }
    // The capture files are found through the start number, not the pid.
    const std::string number = std::to_string(found->second);
    result.out = TempFolder::ReadBytes((scratch_ / ("out-" + number)).string());
    result.err = TempFolder::ReadBytes((scratch_ / ("err-" + number)).string());
    // Both maps forget the pid, so a later Start that gets the same pid begins clean.
    started_.erase(found);
    ended_.erase(pid);
    return result;
}

ProgramResult ProgramRunner::Run(const std::string& program, const std::vector<std::string>& args, int timeoutMs)
{
    const pid_t pid = Start(program, args);
    // A failed start yields a default result: exit code -1 with empty output.
    return pid > 0 ? Wait(pid, timeoutMs) : ProgramResult();
}

std::vector<std::string> ReadLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line)
{
    // Starting with one empty field makes "" give {""}, "a,,b" give {"a","","b"} and a trailing
    // comma a trailing empty field. Quoting is not recognised.
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

bool IsUtcTime(const std::string& text)
{
    // A '0' in the pattern accepts any digit, and every other character must match exactly.
    // "2014-05-01T12:00:00Z" passes, while a space in place of the T fails at index 10. Ranges are
    // not checked, so "9999-99-99T99:99:99Z" passes too.
    const std::string pattern = "0000-00-00T00:00:00Z";
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '0' ? !digit : text[i] != pattern[i])
            return false;
    }
    return true;
}

}  // namespace testsupport
