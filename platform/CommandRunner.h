#pragma once
// Running a command to its end with its output collected, replaceable so that
// tests run on a runner of their own and nothing reaches this machine.

#include "platform/ProcessRunner.h"

#include <functional>

namespace platform {

// Runs a command to its end and collects its output: RunAndCapture, or a
// stand-in of a test.
using CommandRunner =
    std::function<RunResult(const wxArrayString& argv, wxArrayString& output, ExitStatus& status, int timeoutMs)>;

// Runs the command with `run`; true when it ended with 0 within the time-out,
// else false with a warning that names `where`, the command and how it ended.
bool RunToSuccess(const CommandRunner& run, const wxArrayString& argv, wxArrayString& output, int timeoutMs,
                  const char* where);

}  // namespace platform
