#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <wx/string.h>

#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
public:
    // Inside `parent`; by default the system's folder for temporary files.
    explicit TempFolder(const wxString& parent = wxString());
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const wxString& Path() const { return path_; }
    std::filesystem::path FsPath() const { return std::filesystem::path(path_.utf8_string()); }
    // The path of `name` inside the folder.
    wxString File(const wxString& name) const;
    // Writes `text` (UTF-8) to `name` inside the folder (making the folders
    // on its way) and returns its path.
    wxString Write(const wxString& name, const wxString& text) const;
    // The content of a file as UTF-8 text; empty when it cannot be read.
    static wxString Read(const wxString& path);
    // The same as bytes.
    static std::string ReadBytes(const wxString& path);
    // Replaces the content of a file with `bytes`; false when that failed.
    static bool WriteBytes(const wxString& path, const std::string& bytes);

private:
    wxString path_;
};

}  // namespace testsupport
