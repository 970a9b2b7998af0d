#pragma once
// What the settings program has changed on this machine, kept so that
// "Preflight --restore" can put it back, across restarts:
//
//   applied.txt       the items applied and not yet restored, one script path
//                     a line, in the order they were applied
//   <item>.saved      what an item's script saved before it changed anything
//   changes.log       one line per change and per outcome, with its UTC time
//   lock              held while a Preflight works, so that two never mix
//
// The folder is "preflight" in the simulated notebook's folder there, else
// Config/SystemConfig/Saved of the installation.

#include <wx/string.h>

#include <vector>

namespace preflight {

class SettingsRecord {
public:
    explicit SettingsRecord(const wxString& folder);
    ~SettingsRecord();
    SettingsRecord(const SettingsRecord&) = delete;
    SettingsRecord& operator=(const SettingsRecord&) = delete;

    // The folder for the installation `benchmarkDir` on this machine.
    static wxString FolderFor(const wxString& benchmarkDir);

    // Makes the folder (mode 0700) and takes its lock, waiting for another
    // Preflight to finish. False, with `error` set, when that fails.
    bool Open(wxString& error);

    // The items applied and not restored; false when the list cannot be read.
    bool Applied(std::vector<wxString>& scripts, wxString& error) const;
    // Replaces the list atomically.
    bool SetApplied(const std::vector<wxString>& scripts, wxString& error);

    // The saved file of an item's script.
    wxString SavedFileOf(const wxString& script) const;
    // Appends a line with the time to changes.log (a failure is only
    // reported on stderr: the outcome itself still counts).
    void Note(const wxString& line);

    const wxString& Folder() const { return folder_; }

private:
    wxString folder_;
    int lock_ = -1;
};

}  // namespace preflight
