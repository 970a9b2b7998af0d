#pragma once
// Starts a helper program of a test (an X server, a private bus) that tells on
// the first line of its standard output where it can be reached.

#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// Starts argv (found on PATH) with its standard error discarded and returns
// its pid (0 when it could not start); `line` receives its first output line,
// empty when none came within the hang bound. Its output is not read further.
pid_t SpawnForFirstLine(const std::vector<std::string>& argv, std::string& line);

}  // namespace testsupport
