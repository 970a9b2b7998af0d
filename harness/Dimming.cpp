/*
 * Launches the two display helpers for an action: HoldBright is started and left running, while
 * AllowFade is run to its end under a time limit. A failure of either only writes 1028 or 1029 and
 * a text into the action.
 */
#include "harness/Dimming.h"

#include "core/Utils.h"
#include "harness/Action.h"
#include "platform/ProcessRunner.h"

namespace {

constexpr int kHoldBrightFailed = 1028;
constexpr int kAllowFadeFailed = 1029;
constexpr int kAllowFadeLimitMs = 15000;

// The command that starts a helper program, without arguments.
wxArrayString CommonProgram(const char* name)
{
    wxArrayString argv;
    // ExpandEnvVars resolves %BENCHMARK_DIR% from the environment; the program name is appended
    // unchanged.
    argv.push_back(ExpandEnvVars(wxString("%BENCHMARK_DIR%/Scripts/ScriptCommon/") + name));
    return argv;
}

}  // namespace

bool StartHoldBright(Action& action)
{
    // The child outlives this object: it is reaped, unobserved, when it ends.
    platform::ChildProcess holder;
    if (holder.Start(CommonProgram("HoldBright"), nullptr))
        return true;
    action.SetStatus(kHoldBrightFailed);
    action.SetErrorMessage("Failed to launch the process to disable dimming.");
    return false;
}

bool RunAllowFade(Action& action)
{
    wxArrayString output;
    platform::ExitStatus status;
    // Success needs both a run that finished within 15000 ms and a succeeded exit status; a
    // timeout counts as failure.
    if (platform::RunAndCapture(CommonProgram("AllowFade"), output, status, kAllowFadeLimitMs) ==
            platform::RunResult::Finished &&
        status.Succeeded())
        return true;
    action.SetStatus(kAllowFadeFailed);
    action.SetErrorMessage("Failed to launch the process to enable dimming.");
    return false;
}
