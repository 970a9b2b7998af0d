/*
 * Implements the core tests' helpers. TempDir is a temporary folder removed with its contents on
 * destruction, ScopedEnv sets an environment variable for a scope and restores it afterwards, and
 * LogCapture is a log target that records messages while active. There are also fixture paths and
 * file reading and writing. Files move as raw bytes, and text is converted through UTF-8.
 */
#include "CoreTestSupport.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace coretest {

TempDir::TempDir()
{
    std::string pattern = (wxFileName::GetTempDir() + "/tw-core-XXXXXX").ToStdString();
    // mkdtemp replaces the X's in place and creates the folder. If it fails, path_ stays empty and
    // the destructor removes nothing.
    if (mkdtemp(&pattern[0]) != nullptr)
        path_ = wxString(pattern);
}

TempDir::~TempDir()
{
    if (!path_.empty())
        wxFileName::Rmdir(path_, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::Write(const wxString& name, const wxString& content) const
{
    const wxString path = File(name);
    // Creates any missing parent folders, so names such as Config/keys work.
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    WriteBytes(path, content.utf8_string());
    return path;
}

ScopedEnv::ScopedEnv(const wxString& name, const wxString& value) : name_(name)
{
    // Remembers whether the variable existed and what it held. An empty value unsets the variable
    // rather than setting it empty.
    had_ = wxGetEnv(name, &old_);
    if (value.empty())
        wxUnsetEnv(name);
    else
        wxSetEnv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    // A variable that was absent before is unset again rather than left empty.
    if (had_)
        wxSetEnv(name_, old_);
    else
        wxUnsetEnv(name_);
}

LogCapture::LogCapture() : wasVerbose_(wxLog::GetVerbose())
{
    // Verbose messages are recorded too, and the old setting is restored on destruction.
    wxLog::SetVerbose(true);
    previous_ = wxLog::SetActiveTarget(this);
}

LogCapture::~LogCapture()
{
    // Puts the replaced target back without deleting either target.
    wxLog::SetActiveTarget(previous_);
    wxLog::SetVerbose(wasVerbose_);
}

bool LogCapture::Contains(const wxString& text) const
{
    for (const wxString& record : records_) {
        if (record.Contains(text))
            return true;
    }
    return false;
}

wxString LogCapture::All() const
{
    wxString all;
    for (const wxString& record : records_)
        all << record << "\n";
    return all;
}

// Only the message text is kept; the level and record info are dropped.
void LogCapture::DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&)
{
    records_.push_back(msg);
}

wxString FixturePath(const wxString& name)
{
    return wxString(TW_SOURCE_DIR) + "/tests/core/fixtures/" + name;
}

wxString ReadText(const wxString& path)
{
    return wxString::FromUTF8(ReadBytes(path));
}

std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened yields an empty string, because nothing is read.
    content << in.rdbuf();
    return content.str();
}

void WriteBytes(const wxString& path, const std::string& bytes)
{
    // Truncates any existing file, so the bytes replace its whole content.
    std::ofstream out(path.ToStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace coretest
