#pragma once
// The small settings files of the simulated notebook: one "key=value" a line,
// blanks around both ignored, empty lines and lines starting with "#" skipped.

#include <wx/string.h>

#include <map>

namespace platform {

using KeyValues = std::map<wxString, wxString>;

// False (logged) when the file exists but cannot be read or holds a line
// without "="; a file that does not exist reads as no values.
bool ReadKeyValueFile(const wxString& path, KeyValues& values);
// Replaces the file atomically, `comment` first as a "#" line; false (logged)
// when that failed, the previous file then being untouched.
bool WriteKeyValueFile(const wxString& path, const KeyValues& values, const wxString& comment);

// The value of `key` as a whole number of at least 0; `fallback` when the key
// is absent. False (logged, naming the file) when the value is not such a number.
bool ReadCount(const KeyValues& values, const wxString& key, long fallback, long& count, const wxString& file);

}  // namespace platform
