#pragma once
// What the privileged helper does for each request, as root. Each writes a
// fixed file or starts a fixed program from an argument array with a clean
// environment; the only values taken from the request are the checked
// numbers and disk name (Request.h).

#include "privileged/Request.h"

#include <string>

namespace privileged {

// Does the request (not kSetup); false with the reason in `error`.
bool Perform(const Request& request, std::string& error);

// Runs a program by its absolute path, its output to this program's, and
// waits for it; false with the reason in `error` unless it ended with 0.
bool RunProgram(const std::vector<std::string>& argv, std::string& error);

// Writes `text` to `path`, replacing what it held; false with the reason.
bool WriteFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace privileged
