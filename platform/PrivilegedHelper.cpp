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

bool PrivilegedHelper::Run(const std::vector<wxString>& request, const char* where, wxString* why) const
{
    const wxString reason = Refusal(request);
    if (reason.empty())
        return true;
    wxLogWarning("%s: %s", where, reason);
    if (why)
        *why = reason;
    return false;
}

wxString PrivilegedHelper::Refusal(const std::vector<wxString>& request) const
{
    wxString what;
    for (const wxString& part : request)
        what += (what.empty() ? "" : " ") + part;
    const wxString setup = wxString::Format("'%s' needs root; run the one-time setup once: %s", what, SetupCommand());
    if (!wxFileName::FileExists(installed_))
        return setup + " (the privileged helper is not installed)";
    wxArrayString argv;
    argv.Add(kPkexec);
    argv.Add(installed_);
    for (const wxString& part : request)
        argv.Add(part);
    wxArrayString output;
    ExitStatus status;
    const RunResult result = run_(argv, output, status, kTimeoutMs);
    if (result == RunResult::Finished && status.Succeeded())
        return wxString();
    if (result == RunResult::NotStarted || (status.exited && status.code == kCannotStart))
        return setup + " (pkexec cannot start the privileged helper)";
    if (status.exited && status.code == kNotAuthorised)
        return setup + " (polkit does not allow this user to use the privileged helper)";
    if (result == RunResult::TimedOut)
        return wxString::Format("'%s' did not end in time (waiting for a password?); run the one-time setup once: %s",
                                what, SetupCommand());
    return wxString::Format("the privileged helper's '%s' ended with %s: %s", what, status.Describe(),
                            wxJoin(output, ' ', '\0'));
}

}  // namespace platform
