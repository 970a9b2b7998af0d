#pragma once
// Texts that the system shows or logs in the user-interface language.

#include <wx/string.h>

// The text for platform::System().GetUiLanguage(): the German or Chinese one
// for those languages, the English one for every other. The texts are UTF-8.
wxString TextInUiLanguage(const char* english, const char* german, const char* chinese);

// The installation's image folder of the user-interface language, expanded:
// "%BENCHMARK_DIR%/Images" followed by "/zr-hans", "/de" or "/en".
wxString LanguageImageFolder();
