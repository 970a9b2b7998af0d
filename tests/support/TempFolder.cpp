/*
 * Makes a uniquely named folder with mkdtemp, below a given parent or the system's temporary
 * folder, and removes it recursively when the object goes. It also builds paths inside it and
 * reads or writes whole files as bytes or UTF-8.
 */
#include "tests/support/TempFolder.h"

#include <wx/filename.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

TempFolder::TempFolder(const wxString& parent)
{
    const wxString in = parent.empty() ? wxFileName::GetTempDir() : parent;
    std::string pattern = std::string(in.fn_str()) + "/tidewell-test-XXXXXX";
    // mkdtemp replaces the six X characters in pattern in place; on failure path_ stays empty and
    // the destructor removes nothing.
    if (::mkdtemp(&pattern[0]))
        path_ = wxString(pattern.c_str(), wxConvFile);
}

TempFolder::~TempFolder()
{
    if (!path_.empty())
        wxFileName::Rmdir(path_, wxPATH_RMDIR_RECURSIVE);
}

wxString TempFolder::File(const wxString& name) const
{
    return path_ + "/" + name;
}

wxString TempFolder::Write(const wxString& name, const wxString& text) const
{
    const wxString path = File(name);
    // Every missing folder on the way is created, so a name like a/b/c works.
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
    WriteBytes(path, text.utf8_string());
    return path;
}

wxString TempFolder::Read(const wxString& path)
{
    return wxString::FromUTF8(ReadBytes(path));
}

std::string TempFolder::ReadBytes(const wxString& path)
{
    std::ifstream file(path.fn_str(), std::ios::binary);
    std::ostringstream bytes;
    // A file that did not open streams nothing, which gives an empty string.
    bytes << file.rdbuf();
    return bytes.str();
}

bool TempFolder::WriteBytes(const wxString& path, const std::string& bytes)
{
    std::ofstream file(path.fn_str(), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The file is closed before the check, so a failed flush also counts.
    file.close();
    return !file.fail();
}

}  // namespace testsupport
