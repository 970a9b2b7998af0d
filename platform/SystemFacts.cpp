/*
 * Works out the interface language from environment variables and the system's name and version
 * from an os-release file. Each falls back when its source is missing: to English, to "Linux", and
 * to the kernel release from uname.
 */
#include "platform/SystemFacts.h"

#include "platform/Environment.h"
#include "platform/Platform.h"

#include <wx/filename.h>
#include <wx/textfile.h>

#include <sys/utsname.h>

namespace platform {

namespace {

// A value as the os-release format writes it: bare, or in single or double
// quotes with backslash escapes inside double quotes.
wxString Unquote(const wxString& raw)
{
    wxString value = raw;
    value.Trim(true).Trim(false);
    // A single character cannot be a quoted value.
    if (value.length() < 2)
        return value;
    const wxUniChar quote = value[0];
    // Unmatched quotes leave the value as it is, so "\"Debian" keeps its quote.
    if ((quote != '"' && quote != '\'') || value.Last() != quote)
        return value;
    const wxString inner = value.Mid(1, value.length() - 2);
    if (quote == '\'')
        return inner;
    wxString out;
    for (size_t i = 0; i < inner.length(); ++i) {
        // A backslash is dropped and the next character taken literally, so a\"b gives a"b; a
        // trailing lone backslash is kept.
        if (inner[i] == '\\' && i + 1 < inner.length())
            ++i;
        out << inner[i];
    }
    return out;
}

wxString KernelRelease()
{
    struct utsname names;
    return uname(&names) == 0 ? wxString(names.release) : wxString();
}

}  // namespace

int UiLanguageOfLocale(const wxString& locale)
{
    const wxString lower = locale.Lower();
    if (lower.StartsWith("zh"))
        return kLanguageChinese;
    // "de" must stand alone or be followed by a separator, so a locale such as "den" stays
    // English.
    if (lower == "de" || lower.StartsWith("de_") || lower.StartsWith("de.") || lower.StartsWith("de@"))
        return kLanguageGerman;
    return kLanguageEnglish;
}

int UiLanguageFromEnvironment()
{
    wxString value;
    if (GetEnv("TIDEWELL_UI_LANGUAGE", &value)) {
        // Any other value of the variable is ignored, and the locale variables decide.
        if (value == "en" || value == "de" || value == "zh")
            return UiLanguageOfLocale(value);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first non-empty variable wins even when it names no supported language: LC_ALL=C
        // with LANG=de_DE gives English.
        if (GetEnv(name, &value) && !value.empty())
            return UiLanguageOfLocale(value);
    }
    return kLanguageEnglish;
}

OsRelease ReadOsRelease(const wxString& file)
{
    OsRelease release;
    wxTextFile text;
    if (wxFileName::FileExists(file) && text.Open(file, wxConvUTF8)) {
        for (size_t i = 0; i < text.GetLineCount(); ++i) {
            const wxString line = text[i];
            // A later line overrides an earlier duplicate; PRETTY_NAME does not start with
            // "NAME=", so it is not taken.
            if (line.StartsWith("NAME="))
                release.name = Unquote(line.Mid(5));
            else if (line.StartsWith("VERSION_ID="))
                release.version = Unquote(line.Mid(11));
        }
    }
    if (release.name.empty())
        release.name = "Linux";
    if (release.version.empty())
        release.version = KernelRelease();
    return release;
}

}  // namespace platform
