/*
 * Runs the installation's settings program in check mode with a bounded wait and turns its answer
 * into a yes or a list of lost settings; a missing program counts as nothing to check.
 */
#include "harness/AppliedSettings.h"

#include "core/Utils.h"
#include "platform/ProcessRunner.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace {

// Each item's check reads a few settings; this only bounds a hang.
constexpr int kCheckLimitMs = 60000;

}  // namespace

bool AppliedSettingsInPlace(wxString& lost)
{
    const char* where = "AppliedSettingsInPlace";
    const wxString root = ExpandEnvVars("%BENCHMARK_DIR%");
    const wxString program = root + "/bin/Preflight";
    if (root.Contains("%") || !wxFileName::FileExists(program)) {
        wxLogVerbose("%s: no settings program installed, nothing to check", where);
        return true;
    }
    wxArrayString argv;
    argv.push_back(program);
    argv.push_back("--check");
    wxArrayString output;
    platform::ExitStatus status;
    const platform::RunResult result = platform::RunAndCapture(argv, output, status, kCheckLimitMs);
    // Anything short of a finished run that succeeded, a time-out included, counts as not in place
    // and goes on to read the output.
    if (result == platform::RunResult::Finished && status.Succeeded())
        return true;
    lost.clear();
    for (const wxString& line : output) {
        const int at = line.Find("lost: ");
        if (at == wxNOT_FOUND)
            continue;
        // The 6 skips "lost: " itself, so "x lost: blanking " adds "blanking", joined to earlier
        // ones with "; ".
        lost += (lost.empty() ? "" : "; ") + line.Mid(at + 6).Strip(wxString::both);
    }
    if (lost.empty())
        lost = "the settings cannot be checked";
    wxLogError("%s: %s", where, lost);
    return false;
}
