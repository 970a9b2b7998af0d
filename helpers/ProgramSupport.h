#pragma once
// Facilities shared by the helper programs of the installation's bin folder
// (the measurement-log library and its writer, the dimming helpers, the
// standby tool). They are plain POSIX so that the programs start at once and
// the library loaded into the harness brings no dependency of its own.

#include <string>
#include <vector>

namespace programs {

// An owned file descriptor, closed when it goes out of scope.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Release();

private:
    int fd_ = -1;
};

// The folder of the running executable, resolved from /proc/self/exe.
std::string ExecutableFolder();

// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);

// The measurement log kept for the bin folder `binFolder`: the file named by
// TIDEWELL_MEASUREMENT_LOG when that is set, else <binFolder>/measurement.log
// (empty when the folder is not known either).
// The library and the writer both live in bin, so both arrive at one file.
std::string MeasurementLogPath(const std::string& binFolder);

// The folder of the simulated notebook (TIDEWELL_SIMULATED_MACHINE), or the
// empty text on a real machine.
std::string SimulatedMachineFolder();

// The folder for the helpers' run-time state (locks, records of holds): the
// simulated notebook's folder when there is one, else $XDG_RUNTIME_DIR/tidewell,
// else /run/tidewell for root and /tmp/tidewell-<uid> for other users. The
// folder is created (mode 0700) when missing; a folder below /tmp must be a
// real folder owned by the user. Empty, with `error` set, when it cannot be had.
std::string RunFolder(std::string& error);

// The current time in UTC, as 2014-05-01T12:00:00Z.
std::string UtcTimestamp();

// Appends `line` and a line break to the file (created 0644 when missing) with
// one write under an exclusive lock of the file, and flushes it to disk. A
// write that cannot be completed is cut back off, so that the file never holds
// a partial line. False with `error` set on failure.
bool AppendLine(const std::string& path, const std::string& line, std::string& error);

// Parses a whole decimal integer in [minimum, maximum]: digits with an optional
// leading '-', nothing else (no blanks, no '+'). False for any other text.
bool ParseInteger(const std::string& text, long long minimum, long long maximum, long long& value);

// The text of errno for messages.
std::string ErrnoText();

// The text without blanks, tabs and line ends at either end.
std::string Trim(const std::string& text);
// The first line of a file, trimmed; empty when it cannot be read.
std::string ReadFirstLine(const std::string& path);

// Runs a program from its argument array (the first entry its absolute path;
// no shell, no search of PATH) with standard input and error on /dev/null and
// gives what it wrote to standard output. A program that has not ended after
// `timeoutSeconds` is killed. True when it ended by itself with exit code 0.
bool CaptureOutput(const std::vector<std::string>& argv, int timeoutSeconds, std::string& output);

}  // namespace programs
