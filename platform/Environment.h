#pragma once
// The process's environment, the user's home folder and this program's own
// path, read as UTF-8 text whatever the locale.
//
// The toolkit reads the environment (wxGetEnv, wxGetHomeDir) and the path of
// the executable through the C library's locale, which no program sets: in
// it every letter outside ASCII reads as nothing, and an installation in
// "~/下载" became one at "/". File names and the environment are UTF-8 bytes
// here whatever the locale (a program started at logon or by pkexec may run
// under C), so they are converted as UTF-8 explicitly, and a value that is
// not UTF-8 is an error that names the variable, never an empty text.

#include <wx/string.h>

namespace platform {

// Bytes the system gives (a value, an argument, a file name) as UTF-8 text;
// false, with `text` empty, when they are not UTF-8.
bool DecodeUtf8(const char* bytes, size_t length, wxString& text);

enum class EnvironmentRead {
    kUnset,
    kText,     // set, to UTF-8 text (possibly empty)
    kNotUtf8,  // set, but its bytes are not UTF-8
};

// Reads `name`; `value` holds its text for kText and is empty otherwise.
EnvironmentRead ReadEnvironment(const wxString& name, wxString& value);

// The UTF-8 reading of wxGetEnv: true when `name` is set to UTF-8 text. A
// value that is not UTF-8 reads as unset, logged as an error that names it.
bool GetEnv(const wxString& name, wxString* value = nullptr);

// "Environment variable NAME cannot be read: its value is not UTF-8 text".
wxString NotUtf8Text(const wxString& name);

// The user's home folder: HOME when it names an absolute folder, else the
// account's own, else "/" (as the toolkit gives it).
wxString HomeFolder();

// The path of this program's executable, from /proc/self/exe (never from
// argv[0] or PATH); empty when it cannot be read.
wxString ExecutablePath();

}  // namespace platform
