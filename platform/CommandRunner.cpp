#include "platform/CommandRunner.h"

#include <wx/log.h>

namespace platform {

bool RunToSuccess(const CommandRunner& run, const wxArrayString& argv, wxArrayString& output, int timeoutMs,
                  const char* where)
{
    ExitStatus status;
    const RunResult result = run(argv, output, status, timeoutMs);
    if (result == RunResult::Finished && status.Succeeded())
        return true;
    const wxString command = wxJoin(argv, ' ', '\0');
    if (result == RunResult::NotStarted)
        wxLogWarning("%s: cannot start '%s'", where, command);
    else if (result == RunResult::TimedOut)
        wxLogWarning("%s: '%s' did not end in time", where, command);
    else
        wxLogWarning("%s: '%s' ended with %s", where, command, status.Describe());
    return false;
}

}  // namespace platform
