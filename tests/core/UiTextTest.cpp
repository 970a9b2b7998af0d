/*
 * Checks that TextInUiLanguage picks the English, German or Chinese text by the language that the
 * installed platform system reports, and falls back to English for any other language number.
 */
#include "core/UiText.h"

#include "platform/FakeSystem.h"

#include <gtest/gtest.h>

#include <memory>

TEST(UiTextTest, ChoosesTheTextOfTheSystemLanguage)
{
    const struct {
        int language;
        const char* expected;
    } cases[] = {
        {platform::kLanguageEnglish, "Idling"},
        {platform::kLanguageGerman, "Leerlauf f\xc3\xbcr"},
        {platform::kLanguageChinese, "\xe6\xad\xa3\xe5\x9c\xa8\xe9\x97\xb2\xe7\xbd\xae"},
        {1036, "Idling"},  // a language without texts of its own gets the English one
    };
    // A reference to the fake is kept before InstallSystem takes ownership, so each case can
    // change its language. Installing nullptr at the end removes the fake.
    auto system = std::make_unique<platform::FakeSystem>();
    platform::FakeSystem& fake = *system;
    platform::InstallSystem(std::move(system));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        fake.language = c.language;
        EXPECT_EQ(wxString::FromUTF8(c.expected),
                  TextInUiLanguage("Idling", "Leerlauf f\xc3\xbcr", "\xe6\xad\xa3\xe5\x9c\xa8\xe9\x97\xb2\xe7\xbd\xae"));
    }
    platform::InstallSystem(nullptr);
}
