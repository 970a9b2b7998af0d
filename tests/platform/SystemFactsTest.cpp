#include "platform/SystemFacts.h"

#include "platform/Platform.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <sys/utsname.h>

using namespace platform;

namespace {

// Sets environment variables for one test and restores them afterwards.
class Environment {
public:
    void Set(const char* name, const char* value)
    {
        wxString old;
        saved_.push_back({name, wxGetEnv(name, &old), old});
        if (value)
            wxSetEnv(name, value);
        else
            wxUnsetEnv(name);
    }
    ~Environment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had)
                wxSetEnv(it->name, it->value);
            else
                wxUnsetEnv(it->name);
        }
    }

private:
    struct Saved {
        wxString name;
        bool had;
        wxString value;
    };
    std::vector<Saved> saved_;
};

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
    for (const auto& c : cases)
        EXPECT_EQ(c.language, UiLanguageOfLocale(c.locale)) << c.locale;
}

TEST(SystemFactsTest, LanguageFromEnvironmentInOrderOfPrecedence)
{
    Environment env;
    env.Set("TIDEWELL_UI_LANGUAGE", nullptr);
    env.Set("LC_ALL", "");
    env.Set("LC_MESSAGES", "de_DE.UTF-8");
    env.Set("LANG", "zh_CN.UTF-8");
    EXPECT_EQ(kLanguageGerman, UiLanguageFromEnvironment());  // an empty LC_ALL does not count
    env.Set("LC_ALL", "zh_Hans");
    EXPECT_EQ(kLanguageChinese, UiLanguageFromEnvironment());
    env.Set("TIDEWELL_UI_LANGUAGE", "en");
    EXPECT_EQ(kLanguageEnglish, UiLanguageFromEnvironment());
    env.Set("TIDEWELL_UI_LANGUAGE", "de");
    EXPECT_EQ(kLanguageGerman, UiLanguageFromEnvironment());
    env.Set("TIDEWELL_UI_LANGUAGE", "klingon");  // not a choice: the locale decides
    EXPECT_EQ(kLanguageChinese, UiLanguageFromEnvironment());
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", nullptr);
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
    OsRelease release = ReadOsRelease(file);
    EXPECT_EQ("Debian GNU/Linux", release.name);
    EXPECT_EQ("12", release.version);

    release = ReadOsRelease(folder.Write("escaped", "NAME=\"Say \\\"Linux\\\"\"\nVERSION_ID=3.1\n"));
    EXPECT_EQ("Say \"Linux\"", release.name);
    EXPECT_EQ("3.1", release.version);

    struct utsname names;
    ASSERT_EQ(0, uname(&names));
    for (const wxString& missing : {folder.File("none"), folder.Write("empty", "ID=x\n")}) {
        release = ReadOsRelease(missing);
        EXPECT_EQ("Linux", release.name);
        EXPECT_EQ(names.release, release.version);
    }
}
