#include "harness/ScriptExit.h"

#include <csignal>

int ScriptExitCode(const platform::ExitStatus& status)
{
    if (status.exited)
        return status.code == 0 ? 0 : scriptexit::kScriptErrorBase + (status.code & 0xFF);
    switch (status.signal) {
    case SIGTERM:
    case SIGKILL:
    case SIGHUP:
        return scriptexit::kShutdownSignalBase + status.signal;
    default:
        // A death whose signal is unknown still counts as a crash.
        return status.signal > 0 ? -status.signal : -1;
    }
}
