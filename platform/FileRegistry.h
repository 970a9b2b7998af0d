#pragma once
// The registry as one INI file (wxFileConfig), with the Run values also kept
// as XDG autostart entries.
//
// Mapping:
// - A key "HKLM\\Software\\Maker\\Results Browser" is the group
//   "/HKLM/Software/Maker/Results Browser": each part between backslashes (or
//   slashes) is one group level. The hives HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER,
//   HKEY_CLASSES_ROOT and HKEY_USERS are written HKLM, HKCU, HKCR and HKU.
//   Key and value names match regardless of case, as in the registry; a new
//   key part or value keeps the case it was first written with.
// - A value is an entry of its group. Numbers are stored as decimal text;
//   texts are stored as they are (no environment expansion on reading).
// - Every write takes a lock shared with every other program that writes the
//   store ("<file>.lock"), reads the file again, changes it and saves it
//   atomically before it lets go, so that no program's change is lost.
// - Values of "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run" and of
//   the same key under HKCU are also written as autostart entries (see
//   AutostartFolder); deleting such a value removes its entry.
// - A line the file format cannot take (not UTF-8 text, not an entry) is
//   skipped, as is every entry under a broken group header; the other values
//   stay. The damaged file is kept as "<file>.unreadable", with a log line
//   naming the lines (never their content). A folder in the file's place is
//   moved there, reported as an error, and the registry starts empty.
//
// Files: on Linux those of the user who runs the benchmark,
// "~/.local/state/tidewell/registry.ini" and "~/.config/autostart" (see
// UserStateFile, UserAutostartFolder), so that the restart entry starts the
// run again at that user's log-on and nobody else's; on the simulated notebook
// "<simulated notebook>/registry.ini" and "<simulated notebook>/autostart".

#include "platform/AutostartFolder.h"
#include "platform/Platform.h"

#include <memory>
#include <mutex>

class wxFileConfig;

namespace platform {

class FileRegistry : public IRegistry {
public:
    FileRegistry(const wxString& file, const wxString& autostartFolder);
    ~FileRegistry() override;

    bool HasValue(const wxString& key, const wxString& name) override;
    bool ReadString(const wxString& key, const wxString& name, wxString& value) override;
    bool ReadLong(const wxString& key, const wxString& name, long& value) override;
    bool WriteString(const wxString& key, const wxString& name, const wxString& value) override;
    bool WriteLong(const wxString& key, const wxString& name, long value) override;
    bool DeleteValue(const wxString& key, const wxString& name) override;

private:
    struct Location;
    class WriterLock;

    std::unique_ptr<wxFileConfig> Load();
    bool Save(wxFileConfig& config);
    bool Find(const wxString& key, const wxString& name, wxString& value);

    std::mutex lock_;
    wxString file_;
    AutostartFolder autostart_;
};

}  // namespace platform
