#pragma once
// Helpers of the installation tests: files as bytes, a scratch folder, the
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

// The whole file, or the empty string when it cannot be read.
std::string ReadBytes(const wxString& path);
bool WriteBytes(const wxString& path, const std::string& bytes);

// A fresh empty folder, removed with everything in it at destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    wxString Path(const wxString& name) const { return path_ + "/" + name; }

private:
    wxString path_;
};

// Makes `folder` the installation whose schemas the programs (and this
// process) find: BENCHMARK_DIR for this process and its children.
void UseInstallation(const wxString& folder);

// Runs tw-install-tool with the arguments and returns its exit status.
int RunInstallTool(const std::vector<wxString>& args);

// True when the file reads with schema validation and its whole document
// carries a valid signature made with the key text.
bool VerifiesWith(const wxString& fileName, const wxString& keyText);

}  // namespace installationtest
