#include "InstallationFiles.h"

namespace installationtest {

void UseInstallation(const wxString& folder)
{
    wxSetEnv("BENCHMARK_DIR", folder);
    Xml2Schema::FreeSearchPath();
}

int RunInstallTool(const std::vector<wxString>& args)
{
    std::vector<const char*> argv;
    std::vector<std::string> texts;
    texts.emplace_back(TW_INSTALL_TOOL);
    for (const wxString& arg : args)
        texts.emplace_back(arg.fn_str());
    for (const std::string& text : texts)
        argv.push_back(text.c_str());
    argv.push_back(nullptr);
    return static_cast<int>(wxExecute(argv.data(), wxEXEC_SYNC | wxEXEC_NOEVENTS));
}

int RunInstallTool(const std::vector<wxString>& args, wxString& errors)
{
    wxString command = wxString::Format("\"%s\"", TW_INSTALL_TOOL);
    for (const wxString& arg : args)
        command << " \"" << arg << "\"";
    wxArrayString output;
    wxArrayString lines;
    const long status = wxExecute(command, output, lines, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    errors = wxJoin(lines, '\n', '\0');
    return static_cast<int>(status);
}

bool VerifiesWith(const wxString& fileName, const wxString& keyText)
{
    ConfigFile file;
    return file.Read(fileName, wxString()) && file.CheckSig(keyText, wxString());
}

}  // namespace installationtest
