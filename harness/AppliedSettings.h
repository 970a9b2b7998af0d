#pragma once
// Whether the machine settings that the settings program applied for the run
// are still in place: "bin/Preflight --check" of the installation. A restart
// may undo a setting (a desktop or an X server that puts its own value
// back), and a measurement with the screen blanking or the machine sleeping
// after idling would not count.

#include <wx/string.h>

// True when every applied setting is in place, when none was applied, or
// when the installation has no settings program (logged). False otherwise,
// with what is no longer in place (the program's "lost:" lines) in `lost`.
bool AppliedSettingsInPlace(wxString& lost);
