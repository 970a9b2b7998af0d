/*
 * Stores registry Run values as desktop entries. Write splits the Windows-style command into
 * arguments, quotes each by the Exec rules, joins them and then applies the general value escapes
 * before saving atomically. ReadArguments reverses both layers through ParseExec, which unescapes
 * the value first and splits it second. The layers must stay in this order on both sides, or
 * backslashes are read at the wrong level. EntryPath maps a name to the same file for Write,
 * Remove and ReadArguments alike.
 */
#include "platform/AutostartFolder.h"

#include "platform/AtomicFile.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>

namespace platform {

namespace {

// Any of these characters forces the whole argument into double quotes.
const wxString kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";
// Inside double quotes, only these characters get a backslash.
const wxString kEscapedInQuotes = "\"`$\\";

// The escapes of every string value in a desktop entry.
wxString EscapeValue(const wxString& text)
{
    wxString out;
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        // For example, a backslash becomes "\\" and a tab becomes the two characters "\t".
        case '\\': out << "\\\\"; break;
        case '\n': out << "\\n"; break;
        case '\t': out << "\\t"; break;
        case '\r': out << "\\r"; break;
        default: out << c;
        }
    }
    return out;
}

wxString UnescapeValue(const wxString& text)
{
    wxString out;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        // A lone backslash at the very end is kept as it is.
        if (c != '\\' || i + 1 == text.length()) {
            out << c;
            continue;
        }
        const wxUniChar next = text[++i];
        switch (next.GetValue()) {
        case 's': out << ' '; break;
        case 'n': out << '\n'; break;
        case 't': out << '\t'; break;
        case 'r': out << '\r'; break;
        default: out << next;  // "\\" and anything unknown stand for the character
        }
    }
    return out;
}

// One argument quoted by the Exec rules; "%" is doubled so that it is never
// read as a field code.
wxString QuoteArgument(const wxString& argument)
{
    // An empty argument is quoted as "" so that it survives as an argument of its own.
    bool needsQuotes = argument.empty();
    for (const wxUniChar c : argument)
        needsQuotes = needsQuotes || kReservedInExec.Find(c) != wxNOT_FOUND;
    wxString out;
    for (const wxUniChar c : argument) {
        if (needsQuotes && kEscapedInQuotes.Find(c) != wxNOT_FOUND)
            out << '\\';
        out << c;
        // "50%" becomes "50%%", and "a b$" becomes "a b\$" inside double quotes.
        if (c == '%')
            out << '%';
    }
    return needsQuotes ? "\"" + out + "\"" : out;
}

}  // namespace

AutostartFolder::AutostartFolder(const wxString& folder) : folder_(folder) {}

wxString AutostartFolder::EntryPath(const wxString& name) const
{
    wxString id;
    for (const wxUniChar c : name) {
        // A dot is kept only after the first character, so the file name never begins with a dot.
        // Different names can map to the same file, such as "a b" and "a_b".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || (c == '.' && !id.empty());
        id << (plain ? c : wxUniChar('_'));
    }
    return wxFileName(folder_, id + ".desktop").GetFullPath();
}

wxString AutostartFolder::ExecLine(const wxArrayString& argv)
{
    wxString line;
    for (const wxString& argument : argv) {
        if (!line.empty())
            line << ' ';
        line << QuoteArgument(argument);
    }
    // The value escapes come on top of the quoting: the argument C:\My Files\a.exe is quoted as
    // "C:\\My Files\\a.exe" and then stored as "C:\\\\My Files\\\\a.exe".
    return EscapeValue(line);
}

bool AutostartFolder::ParseExec(const wxString& exec, wxArrayString& argv)
{
    const wxString line = UnescapeValue(exec);
    argv.clear();
    wxString current;
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < line.length(); ++i) {
        const wxUniChar c = line[i];
        if (quoted) {
            // Inside quotes, a backslash escapes only the four characters listed above, and "%%"
            // reads as a single "%".
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < line.length() && kEscapedInQuotes.Find(line[i + 1]) != wxNOT_FOUND) {
                current << line[++i];
            } else {
                current << c;
                if (c == '%' && i + 1 < line.length() && line[i + 1] == '%')
                    ++i;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inArgument)
                argv.Add(current);
            current.clear();
            inArgument = false;
        } else {
            // An opening quote also starts an argument, so "" outside any argument gives an empty
            // argument.
            inArgument = true;
            if (c == '"')
                quoted = true;
            else
                current << c;
            // Outside quotes, too, "%%" stands for a single "%".
            if (c == '%' && i + 1 < line.length() && line[i + 1] == '%')
                ++i;
        }
    }
    // An unterminated quote makes the whole value malformed.
    if (quoted)
        return false;
    if (inArgument)
        argv.Add(current);
    // A value with no arguments at all counts as malformed.
    return !argv.empty();
}

bool AutostartFolder::Write(const wxString& name, const wxString& command)
{
    // The command is split the way Windows splits command lines, which is the form Run values
    // hold.
    const wxArrayString argv = wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_DOS);
    if (argv.empty()) {
        wxLogError("AutostartFolder::Write: the command of '%s' is empty", name);
        return false;
    }
    // The folder and any missing parents are created with mode 0755.
    if (!wxFileName::Mkdir(folder_, 0755, wxPATH_MKDIR_FULL)) {
        wxLogError("AutostartFolder::Write: cannot create the folder '%s'", folder_);
        return false;
    }
    // The name gets the value escapes here, while ExecLine returns a line that is already escaped.
    const wxString entry = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(name) +
                           "\nExec=" + ExecLine(argv) + "\n";
    wxString error;
    if (!WriteFileAtomically(EntryPath(name), std::string(entry.utf8_str()), 0644, &error)) {
        wxLogError("AutostartFolder::Write: %s", error);
        return false;
    }
    return true;
}

bool AutostartFolder::Remove(const wxString& name)
{
    const wxString path = EntryPath(name);
    // A missing entry counts as removed.
    if (!wxFileName::FileExists(path))
        return true;
    if (!wxRemoveFile(path)) {
        wxLogError("AutostartFolder::Remove: cannot remove '%s'", path);
        return false;
    }
    return true;
}

bool AutostartFolder::ReadArguments(const wxString& name, wxArrayString& argv) const
{
    const wxString path = EntryPath(name);
    wxTextFile file;
    // The file is read as UTF-8, the encoding Write saves it in.
    if (!wxFileName::FileExists(path) || !file.Open(path, wxConvUTF8))
        return false;
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        // The first line that starts with "Exec=" decides the result.
        if (file[i].StartsWith("Exec="))
            return ParseExec(file[i].Mid(5), argv);
    }
    return false;
}

}  // namespace platform
