#include "harness/ScriptExit.h"

#include <csignal>
#include <cstring>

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

wxString ScriptSignalText(const wxString& scriptName, const platform::ExitStatus& status)
{
    if (status.exited || status.signal <= 0)
        return wxString();
    // The C library's own description, never translated: the result file
    // is read wherever it goes.
    const char* description = sigdescr_np(status.signal);
    if (!description)
        return wxString::Format("Script %s was ended by signal %d", scriptName, status.signal);
    return wxString::Format("Script %s was ended by signal %d (%s)", scriptName, status.signal, description);
}
