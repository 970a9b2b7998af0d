#include "platform/PrivilegedHelper.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace platform {

namespace {

const char* const kPkexec = "/usr/bin/pkexec";
// pkexec's own answers: the user was not allowed (126), or the program or an
// authentication agent could not be found (127).
constexpr int kNotAuthorised = 126;
constexpr int kCannotStart = 127;
// A password prompt, were the setup's rule missing, must not hang the run.
constexpr int kTimeoutMs = 120000;

}  // namespace

PrivilegedHelper::PrivilegedHelper(CommandRunner run, wxString installed)
    : run_(std::move(run)), installed_(std::move(installed))
{
}

wxString PrivilegedHelper::SetupCommand()
{
    wxString benchmark;
    if (!wxGetEnv("BENCHMARK_DIR", &benchmark) || benchmark.empty())
        benchmark = "<installation>";
    return "sudo \"" + benchmark + "/bin/tidewell-privileged\" setup";
}

bool PrivilegedHelper::Run(const std::vector<wxString>& request, const char* where) const
{
    wxString what;
    for (const wxString& part : request)
        what += (what.empty() ? "" : " ") + part;
    const wxString setup =
        wxString::Format("%s: '%s' needs root; run the one-time setup once: %s", where, what, SetupCommand());
    if (!wxFileName::FileExists(installed_)) {
        wxLogWarning("%s (the privileged helper is not installed)", setup);
        return false;
    }
    wxArrayString argv;
    argv.Add(kPkexec);
    argv.Add(installed_);
    for (const wxString& part : request)
        argv.Add(part);
    wxArrayString output;
    ExitStatus status;
    const RunResult result = run_(argv, output, status, kTimeoutMs);
    if (result == RunResult::Finished && status.Succeeded())
        return true;
    if (result == RunResult::NotStarted || (status.exited && status.code == kCannotStart))
        wxLogWarning("%s (pkexec cannot start the privileged helper)", setup);
    else if (status.exited && status.code == kNotAuthorised)
        wxLogWarning("%s (polkit does not allow this user to use the privileged helper)", setup);
    else if (result == RunResult::TimedOut)
        wxLogWarning("%s: '%s' did not end in time (waiting for a password?); run the one-time setup once: %s",
                     where, what, SetupCommand());
    else
        wxLogWarning("%s: the privileged helper's '%s' ended with %s: %s", where, what, status.Describe(),
                     wxJoin(output, ' ', '\0'));
    return false;
}

}  // namespace platform
