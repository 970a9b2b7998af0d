#pragma once
// Helpers of the installation tests: the installation in use, the
// installation tool as a child process, and the signature check the programs
// make.

#include "core/ConfigFile.h"
#include "core/Xml2Schema.h"

#include <wx/filename.h>
#include <wx/string.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace installationtest {

// Makes `folder` the installation whose schemas the programs (and this
// process) find: BENCHMARK_DIR for this process and its children.
void UseInstallation(const wxString& folder);

// Runs tw-install-tool with the arguments and returns its exit status.
int RunInstallTool(const std::vector<wxString>& args);
// The same, collecting what it writes to stderr (arguments without quotes).
int RunInstallTool(const std::vector<wxString>& args, wxString& errors);

// True when the file reads with schema validation and its whole document
// carries a valid signature made with the key text.
bool VerifiesWith(const wxString& fileName, const wxString& keyText);

}  // namespace installationtest
