#include "platform/PrivilegedHelper.h"

#include "platform/Environment.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace platform {

namespace {

// pkexec's own answers: polkit did not allow the caller, polkit could not be
// asked (not running, or the action's rule missing), or pkexec itself failed,
// its own message telling which (127); the user dismissed the password dialog
// (126).
constexpr int kNotAuthorised = 127;
constexpr int kDismissed = 126;
// A password prompt, were the setup's rule not to apply, must not hang the run.
constexpr int kTimeoutMs = 120000;

// What pkexec and the helper said, one line, blank lines left out.
wxString Said(const wxArrayString& output)
{
    wxString said;
    for (wxString line : output) {
        line.Trim().Trim(false);
        if (!line.empty())
            said += (said.empty() ? "" : "; ") + line;
    }
    return said;
}

}  // namespace

PrivilegedHelper::PrivilegedHelper(CommandRunner run, wxString installed, wxString action, wxString pkexec)
    : run_(run ? std::move(run) : CommandRunner(&RunAndCaptureAll)),
      installed_(std::move(installed)),
      action_(std::move(action)),
      pkexec_(std::move(pkexec))
{
}

wxString PrivilegedHelper::SetupCommand()
{
    wxString benchmark;
    if (!GetEnv("BENCHMARK_DIR", &benchmark) || benchmark.empty())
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

wxString PrivilegedHelper::NotSetUp() const
{
    // polkit's rule folder is closed to the owner: the copy and the action
    // are what the owner can see of the setup.
    if (!wxFileName::FileExists(installed_))
        return "the privileged helper is not installed";
    if (!wxFileName::FileExists(action_))
        return "polkit's action of the privileged helper is not installed";
    return wxString();
}

wxString PrivilegedHelper::Refusal(const std::vector<wxString>& request) const
{
    wxString what;
    for (const wxString& part : request)
        what += (what.empty() ? "" : " ") + part;
    const wxString missing = NotSetUp();
    if (!missing.empty())
        return wxString::Format("'%s' needs root; run the one-time setup once: %s (%s)", what, SetupCommand(),
                                missing);
    wxArrayString argv;
    argv.Add(pkexec_);
    argv.Add(installed_);
    for (const wxString& part : request)
        argv.Add(part);
    wxArrayString output;
    ExitStatus status;
    const RunResult result = run_(argv, output, status, kTimeoutMs);
    if (result == RunResult::Finished && status.Succeeded())
        return wxString();
    if (result == RunResult::NotStarted)
        return wxString::Format("'%s' needs root, and %s cannot be started (Debian package pkexec)", what, pkexec_);
    if (result == RunResult::TimedOut)
        return wxString::Format("'%s' did not end in time (waiting for a password? polkit lets only members of the "
                                "administrators' group in an active local session in without one)",
                                what);
    const wxString said = Said(output);
    if (status.exited && status.code == kNotAuthorised)
        return wxString::Format("'%s' was not done (pkexec ended with %d): not authorized, or polkit could not be "
                                "asked%s",
                                what, kNotAuthorised, said.empty() ? wxString() : ": " + said);
    if (status.exited && status.code == kDismissed)
        return wxString::Format("'%s' was not done: the password dialog was dismissed (pkexec ended with %d)", what,
                                kDismissed);
    return wxString::Format("the privileged helper's '%s' ended with %s: %s", what, status.Describe(), said);
}

}  // namespace platform
