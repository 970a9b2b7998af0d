#include "platform/SysTree.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <filesystem>

namespace platform {

wxString ReadTreeFile(const wxString& path)
{
    wxLogNull quiet;
    wxFFile file;
    wxString text;
    if (!wxFileName::FileExists(path) || !file.Open(path, "r") || !file.ReadAll(&text, wxConvUTF8))
        return wxString();
    return text;
}

wxString ReadTreeAttribute(const wxString& path)
{
    return ReadTreeFile(path).BeforeFirst('\n').Trim().Trim(false);
}

std::vector<wxString> TreeEntries(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder))
        return names;
    wxString name;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

wxString TreeLinkName(const wxString& path)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path.utf8_string(), error);
    return error ? wxString() : wxString::FromUTF8(target.filename().string());
}

bool IsTreeEntryName(const wxString& name)
{
    return !name.empty() && !name.Contains("/") && name != "." && name != "..";
}

}  // namespace platform
