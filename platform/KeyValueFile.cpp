/*
 * Reads and writes flat key=value files held as a std::map, and parses counts from them. Reading
 * is all or nothing: a malformed line empties the map before false is returned. Writing builds the
 * whole text, with keys in the map's sorted order, and hands it to WriteFileAtomically.
 */
#include "platform/KeyValueFile.h"

#include "platform/AtomicFile.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

namespace platform {

bool ReadKeyValueFile(const wxString& path, KeyValues& values)
{
    values.clear();
    if (!wxFileName::Exists(path))
        return true;
    wxString text;
    wxFFile in(path, "rb");
    if (!in.IsOpened() || !in.ReadAll(&text, wxConvUTF8)) {
        wxLogError("%s: cannot read %s", "ReadKeyValueFile", path);
        return false;
    }
    // wxTOKEN_STRTOK drops empty tokens, so blank lines and CRLF endings produce no lines.
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken().Strip(wxString::both);
        if (line.empty() || line.StartsWith("#"))
            continue;
        if (!line.Contains("=")) {
            wxLogError("%s: %s: malformed line \"%s\"", "ReadKeyValueFile", path, line);
            values.clear();
            return false;
        }
        // Splits at the first '=': "a = b=c" gives key "a" and value "b=c"; a repeated key keeps
        // its last value.
        values[line.BeforeFirst('=').Strip(wxString::both)] = line.AfterFirst('=').Strip(wxString::both);
    }
    return true;
}

bool WriteKeyValueFile(const wxString& path, const KeyValues& values, const wxString& comment)
{
    wxString text = "# " + comment + "\n";
    for (const auto& value : values)
        text += value.first + "=" + value.second + "\n";
    wxString error;
    if (!WriteFileAtomically(path, std::string(text.utf8_str()), 0644, &error)) {
        wxLogError("%s: cannot save %s: %s", "WriteKeyValueFile", path, error);
        return false;
    }
    return true;
}

bool ReadCount(const KeyValues& values, const wxString& key, long fallback, long& count, const wxString& file)
{
    const auto found = values.find(key);
    if (found == values.end()) {
        count = fallback;
        return true;
    }
    long read = 0;
    // Negative values such as "-1" parse but are rejected, and text such as "12x" does not parse
    // at all.
    if (!found->second.ToCLong(&read) || read < 0) {
        wxLogError("%s: %s: \"%s\" is not a whole number of at least 0: \"%s\"", "ReadCount", file, key,
                   found->second);
        return false;
    }
    count = read;
    return true;
}

}  // namespace platform
