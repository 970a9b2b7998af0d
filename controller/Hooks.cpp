/*
 * Runs a site hook by its path, followed by its arguments, and waits for it; the captured output
 * is not used.
 */
#include "controller/Hooks.h"

#include "core/Utils.h"
#include "platform/ProcessRunner.h"

#include <wx/filename.h>

bool RunAutomationHook(const wxString& name, int& exitCode, const wxArrayString& args)
{
    const wxString path = ExpandEnvVars("%BENCHMARK_DIR%/Automation/" + name);
    if (!wxFileName::FileExists(path))
        return false;
    wxArrayString argv;
    argv.Add(path);
    for (const wxString& arg : args)
        argv.Add(arg);
    wxArrayString output;
    platform::ExitStatus status;
    const platform::RunResult result = platform::RunAndCapture(argv, output, status, kHookTimeoutMs);
    // Example: a hook that returned 3 gives 3, while a run that is not Finished or did not exit
    // gives -1.
    exitCode = result == platform::RunResult::Finished && status.exited ? status.code : -1;
    return true;
}
