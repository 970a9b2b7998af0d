#pragma once
// The icon resources of the programs' windows. A resource name (for example
// "VANTREO_ICON") names a PNG picture of the installation:
// "%BENCHMARK_DIR%/Images/icons/<name>.png". The product icon that every
// window and dialog of the three programs carries is "VANTREO_ICON".

#include <wx/icon.h>
#include <wx/string.h>

class wxTopLevelWindow;

extern const char* const kProductIconName;
extern const char* const kRunningIconName;

// Registers the PNG and JPEG readers of the toolkit unless they are.
void EnsurePictureHandlers();

// The file the resource name maps to, expanded.
wxString IconResourcePath(const wxString& name);

// The icon, or an invalid one (and a verbose log line) when the installation
// lacks it.
wxIcon LoadIconResource(const wxString& name);

// Gives the window the product icon when the installation has it.
void SetProductIcon(wxTopLevelWindow& window);
