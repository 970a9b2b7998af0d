/*
 * Small readers for /sys and /proc. Each returns an empty result when the file, folder or link
 * cannot be read, so callers treat a missing fact as absent, without logging or throwing.
 */
#include "platform/SysTree.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

wxString ReadTreeFile(const wxString& path)
{
    // The files of /proc tell a size of 0 whatever they hold: read to the
    // end, never by the size.
    if (!wxFileName::FileExists(path))
        return wxString();
    // Binary mode plus rdbuf copies every byte up to end of file.
    std::ifstream file(path.utf8_string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return file.bad() ? wxString() : wxString::FromUTF8(text.str());
}

wxString ReadTreeAttribute(const wxString& path)
{
    // Only the first line is kept and both ends are trimmed, for example "  up \n" gives "up".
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
    // Sorted because wxDir lists entries in no set order.
    std::sort(names.begin(), names.end());
    return names;
}

wxString TreeLinkName(const wxString& path)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path.utf8_string(), error);
    // Only the last component of the target is kept, even for a relative target such as
    // "../../bus/pci/drivers/i915".
    return error ? wxString() : wxString::FromUTF8(target.filename().string());
}

bool IsTreeEntryName(const wxString& name)
{
    return !name.empty() && !name.Contains("/") && name != "." && name != "..";
}

}  // namespace platform
