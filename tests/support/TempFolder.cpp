#include "tests/support/TempFolder.h"

#include <wx/ffile.h>
#include <wx/filename.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

TempFolder::TempFolder()
{
    std::string pattern = std::string(wxFileName::GetTempDir().fn_str()) + "/tidewell-test-XXXXXX";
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
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
    wxFFile file(path, "wb");
    file.Write(text, wxConvUTF8);
    return path;
}

wxString TempFolder::Read(const wxString& path)
{
    std::ifstream file(path.fn_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return wxString::FromUTF8(bytes.str());
}

}  // namespace testsupport
