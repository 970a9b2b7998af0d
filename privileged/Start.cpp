/*
 * Turns how the helper was started into a refusal message and exit code, or an empty string with
 * code 0 when the run may go on.
 */
#include "privileged/Start.h"

namespace privileged {

std::string RefusalToStart(Operation operation, uid_t euid, bool throughPkexec, int& code)
{
    const bool administrators = operation == Operation::kSetup || operation == Operation::kRemove;
    // Checked before the uid, so a pkexec start of setup or removal gets kExitRefused even as
    // root.
    if (administrators && throughPkexec) {
        code = kExitRefused;
        return std::string("refused: the ") + (operation == Operation::kSetup ? "setup" : "removal") +
               " is run with sudo, not through pkexec";
    }
    if (euid != 0) {
        code = kExitNotRoot;
        return "must run as root (through pkexec, or with sudo for the setup and its removal)";
    }
    code = 0;
    return std::string();
}

}  // namespace privileged
