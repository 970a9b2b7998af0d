#pragma once
// Whether the settings program is told to turn the malware scanner off: the
// user's saved choice of configuration items when there is one, otherwise the
// installation's configuration profiles.

#include <wx/string.h>

// folder: the installation's "Config/SystemConfig" folder. With
// "UserSavedConfig.txt" readable: whether one of its lines is exactly
// "QVRX07\DisableWindowsDefender.bat". Otherwise, from "SystemConfig.xml":
// whether the first item of its profiles described "Disable Windows Defender"
// has a priority other than "Optional". False when neither file says so.
bool IsDefenderToBeDisabledIn(const wxString& folder);
