#pragma once
// Small helpers of the core tests: temporary folders, environment
// variables, captured log records and the fixture folder.

#include <wx/log.h>
#include <wx/string.h>

#include <vector>

namespace coretest {

// A fresh folder below the system's temporary folder, removed with its
// content when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const wxString& Path() const { return path_; }
    wxString File(const wxString& name) const { return path_ + "/" + name; }
    // Writes a file below the folder (creating sub-folders) and returns its path.
    wxString Write(const wxString& name, const wxString& content) const;

private:
    wxString path_;
};

// Sets (or with an empty value, unsets) an environment variable for the
// lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const wxString& name, const wxString& value);
    ~ScopedEnv();

private:
    wxString name_;
    wxString old_;
    bool had_;
};

// Collects every log record (verbose ones included) while it lives.
class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;
    bool Contains(const wxString& text) const;
    // Every collected record, one a line.
    wxString All() const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::vector<wxString> records_;
    wxLog* previous_;
    bool wasVerbose_;
};

wxString FixturePath(const wxString& name);
wxString ReadText(const wxString& path);
std::string ReadBytes(const wxString& path);
void WriteBytes(const wxString& path, const std::string& bytes);

}  // namespace coretest
