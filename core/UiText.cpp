/*
 * Picks one of three UTF-8 literals by the platform's user-interface language, and builds the
 * language's image folder from that choice, so Chinese gives ".../Images/zr-hans".
 */
#include "core/UiText.h"

#include "core/Utils.h"
#include "platform/Platform.h"

wxString TextInUiLanguage(const char* english, const char* german, const char* chinese)
{
    switch (platform::System().GetUiLanguage()) {
    case platform::kLanguageChinese:
        return wxString::FromUTF8(chinese);
    case platform::kLanguageGerman:
        return wxString::FromUTF8(german);
    default:
        return wxString::FromUTF8(english);
    }
}

wxString LanguageImageFolder()
{
    return ExpandEnvVars("%BENCHMARK_DIR%/Images") + TextInUiLanguage("/en", "/de", "/zr-hans");
}
