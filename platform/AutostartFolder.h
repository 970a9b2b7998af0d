#pragma once
// The folder of XDG autostart entries that the desktop session starts at
// logon (the user's own "~/.config/autostart" on Linux, "<simulated
// notebook>/autostart").
//
// A Run value of the registry is kept here as "<name>.desktop":
//
//   [Desktop Entry]
//   Type=Application
//   Name=<name>
//   Exec=<the command's arguments, quoted by the Desktop Entry rules>
//
// The Run value holds a command line in the form Windows keeps in Run values:
// arguments separated by blanks, an argument with blanks in double quotes.
// It is split into its arguments and every argument is written to Exec so
// that the session starts exactly that argument array, never through a shell.

#include <wx/arrstr.h>
#include <wx/string.h>

namespace platform {

class AutostartFolder {
public:
    explicit AutostartFolder(const wxString& folder);

    const wxString& Folder() const { return folder_; }
    // The file of the entry for a Run value name; characters that cannot be
    // part of a desktop file id become "_".
    wxString EntryPath(const wxString& name) const;

    // Creates or replaces the entry (saved atomically); false with a log line
    // when the command is empty or the entry cannot be written.
    bool Write(const wxString& name, const wxString& command);
    // True also when there was no entry.
    bool Remove(const wxString& name);
    // The argument array the entry starts; false when it is missing or malformed.
    bool ReadArguments(const wxString& name, wxArrayString& argv) const;

    // Exec value (already escaped for the file) that starts exactly `argv`.
    static wxString ExecLine(const wxArrayString& argv);
    // The argument array of an Exec value as it stands in the file.
    static bool ParseExec(const wxString& exec, wxArrayString& argv);

private:
    wxString folder_;
};

}  // namespace platform
