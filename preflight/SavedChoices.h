#pragma once
// The user's choice of settings: Config/SystemConfig/UserSavedConfig.txt, one
// item's script path a line (as SystemConfig.xml names it), UTF-8. It lists
// every item to apply, the required ones included, because the runner's main
// window reads it without the profile file. A line holds at most 349
// characters, as much as the main window reads of one.

#include <wx/string.h>

#include <vector>

namespace preflight {

constexpr size_t kMaxChoiceLength = 349;

class SavedChoices {
public:
    // Reads the file: `scripts` gets its non-empty lines, line ends removed.
    // A file that does not exist is no choice at all (`exists` false). False,
    // with `error` set, when it cannot be read or a line is too long.
    static bool Read(const wxString& path, std::vector<wxString>& scripts, bool& exists, wxString& error);
    // Replaces the file atomically with one line per script. False, with
    // `error` set and the previous file untouched, when a script path is too
    // long or holds a line break, or the file cannot be written.
    static bool Write(const wxString& path, const std::vector<wxString>& scripts, wxString& error);
};

}  // namespace preflight
