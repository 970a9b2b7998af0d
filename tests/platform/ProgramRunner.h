#pragma once
// Runs the helper programs of the bin folder in tests: from argument arrays,
// with an environment of the test's choosing, output captured to files.

#include "tests/support/EventLoop.h"

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
    int exitCode = -1;  // -1 when the program did not end normally in time
    std::string out;
    std::string err;
};

class ProgramRunner {
public:
    // `scratch` holds the captured output. The programs see the test's
    // environment without the variables that choose their files
    // (TIDEWELL_SIMULATED_MACHINE, TIDEWELL_MEASUREMENT_LOG, XDG_RUNTIME_DIR),
    // plus `env`.
    ProgramRunner(std::filesystem::path scratch, std::map<std::string, std::string> env);
    // Ends (SIGKILL) and reaps whatever it started and was not waited for.
    ~ProgramRunner();

    // The program's path in the bin folder.
    static std::string Program(const std::string& name);

    // Starts the program and returns its id (-1 when it cannot be started).
    pid_t Start(const std::string& program, const std::vector<std::string>& args);
    // Waits up to `timeoutMs` for a started program; its result.
    ProgramResult Wait(pid_t pid, int timeoutMs = testsupport::kHangBoundMs);
    // True while a started program has not ended.
    bool IsRunning(pid_t pid);
    ProgramResult Run(const std::string& program, const std::vector<std::string>& args,
                      int timeoutMs = testsupport::kHangBoundMs);

private:
    std::filesystem::path scratch_;
    std::vector<std::string> environment_;
    std::map<pid_t, int> started_;  // id to the number of its output files
    std::map<pid_t, int> ended_;    // exit codes seen by IsRunning
    int counter_ = 0;
};

// The lines of a file without the line breaks.
std::vector<std::string> ReadLines(const std::filesystem::path& file);
// The comma-separated fields of a record line.
std::vector<std::string> Fields(const std::string& line);
// True for a UTC time written as 2014-05-01T12:00:00Z.
bool IsUtcTime(const std::string& text);

}  // namespace testsupport
