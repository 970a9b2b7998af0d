/*
 * Turns an item's script name into a checked path and runs it. ResolveScript accepts a name only
 * when it stays inside the folder, both as written and after links are followed, and names an
 * executable file; its result is the path that RunScript takes. RunScript maps how the script
 * ended onto a ScriptOutcome.
 */
#include "preflight/ItemScripts.h"

#include "platform/ProcessRunner.h"
#include "preflight/SystemConfig.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace preflight {

namespace {

// The exit codes a script uses to report its outcome; 0 means done.
constexpr int kExitRestartNeeded = 3;
constexpr int kExitNotApplicable = 4;

// True when `path` is `folder` itself or lies below it; both normalised.
bool LiesBelow(const fs::path& path, const fs::path& folder)
{
    // For example /a/b/c against /a/b gives "c", which is true; /a/b itself gives "." and /a/x
    // gives "../x", which are both false. Paths with no relative form give an empty result, which
    // is false too.
    const fs::path inside = path.lexically_relative(folder);
    return !inside.empty() && *inside.begin() != ".." && inside != ".";
}

}  // namespace

wxString ResolveScript(const wxString& folder, const wxString& script, wxString& error)
{
    // The name is normalised first, so "\" and "/" separators are checked alike.
    const fs::path named(NormaliseScriptPath(script).utf8_string());
    if (named.empty() || named.is_absolute()) {
        error = wxString::Format("The script \"%s\" must be named relative to %s", script, folder);
        return wxString();
    }
    std::error_code failure;
    const fs::path base = fs::weakly_canonical(fs::path(folder.utf8_string()), failure);
    const fs::path lexical = (base / named).lexically_normal();
    const fs::path real = fs::weakly_canonical(lexical, failure);
    // The lexical path catches "..", and the canonical one catches a link inside the folder that
    // points elsewhere.
    if (failure || !LiesBelow(lexical, base) || !LiesBelow(real, base)) {
        error = wxString::Format("The script \"%s\" does not lie inside %s", script, folder);
        return wxString();
    }
    // access tests execute permission for this process's user, so a file that exists but cannot be
    // run is refused here rather than failing when it starts.
    if (!fs::is_regular_file(real, failure) || access(real.c_str(), X_OK) != 0) {
        error = wxString::Format("The script \"%s\" is not an executable file in %s", script, folder);
        return wxString();
    }
    // The canonical path is returned, so the file that runs is the one that was checked.
    return wxString::FromUTF8(real.string());
}

ScriptResult RunScript(const wxString& path, const wxString& verb, const wxString& savedFile, int timeoutMs)
{
    wxArrayString argv;
    argv.push_back(path);
    argv.push_back(verb);
    argv.push_back(savedFile);
    // outcome starts as kFailed, so every early return below reports a failure.
    ScriptResult result;
    platform::ExitStatus status;
    switch (platform::RunAndCapture(argv, result.output, status, timeoutMs)) {
    case platform::RunResult::NotStarted:
        result.failure = "it could not be started";
        return result;
    case platform::RunResult::TimedOut:
        result.failure = "it did not end in time and was stopped";
        return result;
    case platform::RunResult::Finished:
        break;
    }
    // An end by signal has exited false and falls to the failure branch, as does any exit code
    // other than 0, 3 or 4.
    if (status.exited && status.code == 0)
        result.outcome = ScriptOutcome::kDone;
    else if (status.exited && status.code == kExitRestartNeeded)
        result.outcome = ScriptOutcome::kRestartNeeded;
    else if (status.exited && status.code == kExitNotApplicable)
        result.outcome = ScriptOutcome::kNotApplicable;
    else
        result.failure = status.Describe();
    return result;
}

}  // namespace preflight
