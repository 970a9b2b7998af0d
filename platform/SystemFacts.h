#pragma once
// Facts about the Linux system that the system facility reports, read from
// the places Linux keeps them.

#include <wx/string.h>

namespace platform {

// The language of a locale name such as "de_DE.UTF-8" or "zh_Hans": Chinese
// (any "zh" locale) 2052, German 1031, anything else English 1033.
int UiLanguageOfLocale(const wxString& locale);

// The user-interface language: TIDEWELL_UI_LANGUAGE ("en", "de" or "zh")
// when set to one of these, else the first non-empty one of LC_ALL,
// LC_MESSAGES and LANG, as the C library chooses the message language.
int UiLanguageFromEnvironment();

struct OsRelease {
    wxString name;     // "Debian GNU/Linux"
    wxString version;  // "12"
};

// NAME and VERSION_ID of an os-release file (shell-style quoting undone).
// Without the file, or without the fields, the name is "Linux" and the
// version the kernel release (uname -r).
OsRelease ReadOsRelease(const wxString& file);

}  // namespace platform
