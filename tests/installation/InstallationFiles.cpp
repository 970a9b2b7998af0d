#include "InstallationFiles.h"

#include <wx/ffile.h>

#include <cstdlib>

namespace installationtest {

std::string ReadBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes;
    if (!file.IsOpened())
        return bytes;
    char buffer[4096];
    size_t count;
    while ((count = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, count);
    return bytes;
}

bool WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    return file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close();
}

ScratchFolder::ScratchFolder()
{
    char name[] = "/tmp/tw-installation-XXXXXX";
    if (mkdtemp(name) != nullptr)
        path_ = name;
}

ScratchFolder::~ScratchFolder()
{
    if (!path_.empty())
        wxFileName::Rmdir(path_, wxPATH_RMDIR_RECURSIVE);
}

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

bool VerifiesWith(const wxString& fileName, const wxString& keyText)
{
    ConfigFile file;
    return file.Read(fileName, wxString()) && file.CheckSig(keyText, wxString());
}

}  // namespace installationtest
