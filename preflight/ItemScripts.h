#pragma once
// The scripts that apply the items, kept below Config/SystemConfig.
//
// A script is started from an argument array as
//     <script> apply|restore <saved file>
// with this program's environment (TIDEWELL_SIMULATED_MACHINE included: on
// the simulated notebook a script changes only the notebook's files). "apply"
// puts the setting in place and writes what it changed to the saved file,
// "restore" puts back what the saved file holds. Its exit code tells how it
// went; each line of its output says what it did.

#include <wx/arrstr.h>
#include <wx/string.h>

namespace preflight {

enum class ScriptOutcome {
    kDone,           // exit 0
    kRestartNeeded,  // exit 3: done, and it takes full effect after a restart
    kNotApplicable,  // exit 4: this machine has nothing the item changes
    kFailed,         // any other end, with the reason in the output
};

struct ScriptResult {
    ScriptOutcome outcome = ScriptOutcome::kFailed;
    wxArrayString output;  // its standard output, a line each
    wxString failure;      // how it ended, when it failed ("exit code 1")
};

// The full path of `script` (relative, "/" or "\" separators) inside
// `folder`, or the empty text with `error` set when it is absolute, leaves
// the folder (through ".." or a link), or is not an executable file.
wxString ResolveScript(const wxString& folder, const wxString& script, wxString& error);

// Runs a resolved script to its end; one that is still running after
// `timeoutMs` is stopped with everything it started and counts as failed.
ScriptResult RunScript(const wxString& path, const wxString& verb, const wxString& savedFile, int timeoutMs);

}  // namespace preflight
