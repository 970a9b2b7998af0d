#pragma once
// Who may have the helper do what. pkexec starts it as root for the owner's
// run; the setup and its removal change what pkexec may start and are the
// administrator's own steps with sudo, never ones a polkit grant allows.

#include "privileged/Request.h"

#include <string>

#include <sys/types.h>

namespace privileged {

// Exit codes of the helper besides 0 (done) and 1 (failed).
constexpr int kExitRefused = 2;
constexpr int kExitNotRoot = 3;

// Empty when the helper may do `operation` started with effective uid
// `euid`, through pkexec or not; else why not, with the exit code in `code`.
std::string RefusalToStart(Operation operation, uid_t euid, bool throughPkexec, int& code);

}  // namespace privileged
