/*
 * Checks how a UI language is chosen from locale strings and from the environment, and how a name
 * and version are read from an os-release style file. Locales starting with the Chinese or German
 * code followed by a separator or nothing map to that language. Every other locale maps to
 * English, including empty, "C" and "dexx". The file test covers quoting, escapes and the fallback
 * used when no usable file exists.
 */
#include "platform/SystemFacts.h"

#include "platform/Platform.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

using namespace platform;

namespace {

}  // namespace

TEST(SystemFactsTest, LanguageOfLocale)
{
    const struct {
        const char* locale;
        int language;
    } cases[] = {
        {"zh_CN.UTF-8", kLanguageChinese}, {"zh_Hans", kLanguageChinese}, {"zh_TW", kLanguageChinese},
        {"zh", kLanguageChinese},          {"de_DE.UTF-8", kLanguageGerman}, {"de_AT@euro", kLanguageGerman},
        {"de", kLanguageGerman},           {"en_US.UTF-8", kLanguageEnglish}, {"fr_FR", kLanguageEnglish},
        {"C", kLanguageEnglish},           {"POSIX", kLanguageEnglish},      {"", kLanguageEnglish},
        {"dexx", kLanguageEnglish},
    };
    // The locale goes into the failure message, so a failing row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(c.language, UiLanguageOfLocale(c.locale)) << c.locale;
}

TEST(SystemFactsTest, LanguageFromEnvironmentInOrderOfPrecedence)
{
    testsupport::ScopedEnv choice("TIDEWELL_UI_LANGUAGE");
    testsupport::ScopedEnv all("LC_ALL", "");
    testsupport::ScopedEnv messages("LC_MESSAGES", "de_DE.UTF-8");
    testsupport::ScopedEnv lang("LANG", "zh_CN.UTF-8");
    // LANG says Chinese here, so German shows that LC_MESSAGES outranks LANG.
    EXPECT_EQ(kLanguageGerman, UiLanguageFromEnvironment());  // an empty LC_ALL does not count
    all.Set("zh_Hans");
    EXPECT_EQ(kLanguageChinese, UiLanguageFromEnvironment());
    choice.Set("en");
    // A recognised choice variable outranks even a non-empty LC_ALL.
    EXPECT_EQ(kLanguageEnglish, UiLanguageFromEnvironment());
    choice.Set("de");
    EXPECT_EQ(kLanguageGerman, UiLanguageFromEnvironment());
    choice.Set("klingon");  // not a choice: the locale decides
    EXPECT_EQ(kLanguageChinese, UiLanguageFromEnvironment());
    all.Unset();
    messages.Unset();
    lang.Unset();
    // With no locale variable set and an unrecognised choice, the result falls back to English.
    EXPECT_EQ(kLanguageEnglish, UiLanguageFromEnvironment());
}

TEST(SystemFactsTest, OsReleaseNameAndVersion)
{
    testsupport::TempFolder folder;
    const wxString file = folder.Write("os-release",
                                       "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                       "NAME=\"Debian GNU/Linux\"\n"
                                       "VERSION_ID='12'\n"
                                       "VERSION=\"12 (bookworm)\"\n");
    // NAME is taken over PRETTY_NAME and VERSION_ID over VERSION, and single quotes are stripped
    // like double ones.
    OsRelease release = ReadOsRelease(file);
    EXPECT_EQ("Debian GNU/Linux", release.name);
    EXPECT_EQ("12", release.version);

    // Escaped quotes inside a double-quoted value are unescaped, and an unquoted value is taken as
    // it stands.
    release = ReadOsRelease(folder.Write("escaped", "NAME=\"Say \\\"Linux\\\"\"\nVERSION_ID=3.1\n"));
    EXPECT_EQ("Say \"Linux\"", release.name);
    EXPECT_EQ("3.1", release.version);

    struct utsname names;
    ASSERT_EQ(0, uname(&names));
    // A missing file and a file without NAME or VERSION_ID both give "Linux" and the kernel
    // release that uname reports.
    for (const wxString& missing : {folder.File("none"), folder.Write("empty", "ID=x\n")}) {
        release = ReadOsRelease(missing);
        EXPECT_EQ("Linux", release.name);
        EXPECT_EQ(names.release, release.version);
    }
}
