#pragma once
// Reading the kernel's device and process trees (/sys, /proc), which hold one
// small fact per file.

#include <wx/string.h>

#include <vector>

namespace platform {

// The whole text of a file of the trees (UTF-8); empty when it cannot be
// read. Files that cannot be read are common there (the speed of a link
// that is down, a device that went away) and are not reported.
wxString ReadTreeFile(const wxString& path);
// The first line of an attribute file, trimmed; empty when it cannot be read.
wxString ReadTreeAttribute(const wxString& path);
// The names in a folder, sorted; none when it cannot be read.
std::vector<wxString> TreeEntries(const wxString& folder);
// The last part of a symbolic link's target ("i915" for .../drivers/i915).
wxString TreeLinkName(const wxString& path);

// True for a name that is exactly one path component (no "/", not "." or
// ".."), as the kernel's device names are.
bool IsTreeEntryName(const wxString& name);

}  // namespace platform
