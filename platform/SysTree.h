#pragma once
// Reading the kernel's device and process trees (/sys, /proc), which hold one
// small fact per file.

#include <wx/string.h>

#include <vector>

namespace platform {

// The first line of an attribute file, trimmed; empty when it cannot be read.
wxString ReadTreeAttribute(const wxString& path);
// The names in a folder, sorted; none when it cannot be read.
std::vector<wxString> TreeEntries(const wxString& folder);
// The last part of a symbolic link's target ("i915" for .../drivers/i915).
wxString TreeLinkName(const wxString& path);

}  // namespace platform
