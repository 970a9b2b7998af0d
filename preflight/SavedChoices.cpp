/*
 * Reads and writes a list of script paths as UTF-8 text, one path per line. Read turns the file
 * into trimmed, non-blank lines and stops at the first line that is too long. Write refuses the
 * whole list if any path is too long or contains a line break, and otherwise passes all the bytes
 * to a single atomic replacement.
 */
#include "preflight/SavedChoices.h"

#include "platform/AtomicFile.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>


namespace preflight {

bool SavedChoices::Read(const wxString& path, std::vector<wxString>& scripts, bool& exists, wxString& error)
{
    scripts.clear();
    // A missing file counts as success with no scripts, and `exists` is what tells it apart from
    // an empty file.
    exists = wxFileName::Exists(path);
    if (!exists)
        return true;
    wxString text;
    {
        wxLogNull quiet;  // the error below names the file
        wxFFile file(path, "rb");
        // Bytes that are not UTF-8 convert to nothing at all.
        if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8) || (text.empty() && file.Length() > 0)) {
            error = path + ": the file cannot be read as UTF-8 text";
            return false;
        }
    }
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    for (int number = 1; lines.HasMoreTokens(); ++number) {
        wxString line = lines.GetNextToken();
        if (line.EndsWith("\r"))
            line.RemoveLast();
        // The length is checked after the CR is removed but before trimming, so any surrounding
        // spaces count toward the limit.
        if (line.length() > kMaxChoiceLength) {
            error = wxString::Format("%s, line %d: longer than %zu characters", path, number, kMaxChoiceLength);
            return false;
        }
        if (!line.Strip(wxString::both).empty())
            scripts.push_back(line.Strip(wxString::both));
    }
    return true;
}

bool SavedChoices::Write(const wxString& path, const std::vector<wxString>& scripts, wxString& error)
{
    std::string bytes;
    for (const wxString& script : scripts) {
        // A script that contains a line break would be read back as two lines.
        if (script.length() > kMaxChoiceLength || script.find_first_of("\r\n") != wxString::npos) {
            error = wxString::Format("\"%s\" cannot be saved as one line of %zu characters at most", script,
                                     kMaxChoiceLength);
            return false;
        }
        // Every script ends in "\n", so an empty list writes an empty file.
        bytes += script.utf8_string() + "\n";
    }
    wxString failure;
    if (!platform::WriteFileAtomically(path, bytes, 0644, &failure)) {
        error = wxString::Format("%s: cannot be saved: %s", path, failure);
        return false;
    }
    return true;
}

}  // namespace preflight
