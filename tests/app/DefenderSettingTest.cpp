// Whether the settings program is told to turn the malware scanner off, from
// the user's saved choice or the installation's profiles.
#include "app/DefenderSetting.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The script path the profile item names; the saved-choice texts are built around it, and a saved
// line counts only when it is exactly this path, so the line ending in ".old" does not match.
const char* const kScript = "QVRX07\\DisableWindowsDefender.bat";

// Builds a SystemConfig.xml with one profile whose second item is the described one, its priority
// spliced in; the first item has another description and is Required, and the "optional item" case
// expecting false shows that such an item does not turn the setting on.
std::string Profiles(const std::string& priority)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<systemconfig>\n"
           "<profile name=\"Battery\">\n"
           "  <item><description>Turn Bluetooth off</description><priority>Required</priority></item>\n"
           "  <item>\n    <description>Disable Windows Defender</description>\n"
           "    <priority>" + priority + "</priority>\n    <script>QVRX07\\DisableWindowsDefender.bat</script>\n"
           "  </item>\n</profile>\n</systemconfig>\n";
}

TEST(DefenderSettingTest, TheSavedChoiceDecidesWhenThereIsOneOtherwiseTheProfiles)
{
    struct Case {
        const char* name;
        const char* saved;     // null: no UserSavedConfig.txt
        const char* profiles;  // priority of the item; null: no SystemConfig.xml
        bool expected;
    };
    // Lines end in CR LF here; the expected true shows the line still matches with that ending.
    const std::string withLine = std::string("QVRX07\\SetPowerPlan.bat\r\n") + kScript + "\r\n";
    // The script is the last line and has no line end; it still counts.
    const std::string lastLineWithoutEnd = std::string("QVRX07\\SetPowerPlan.bat\n") + kScript;
    // The profile in this case is Required, yet the expected false shows that an existing saved
    // file decides alone.
    const std::string withoutLine = "QVRX07\\SetPowerPlan.bat\nQVRX07\\DisableWindowsDefender.bat.old\n";
    // A saved file decides whenever it exists, even when it is empty, which overrides a Required
    // profile. The profiles are read only when no saved file exists: Required gives true, and
    // Optional or an unreadable XML gives false.
    const Case cases[] = {
        {"saved with the line", withLine.c_str(), "Optional", true},
        {"saved, the line last without a line end", lastLineWithoutEnd.c_str(), nullptr, true},
        {"saved without the line, profiles not consulted", withoutLine.c_str(), "Required", false},
        {"empty saved choice", "", "Required", false},
        {"no saved choice, required item", nullptr, "Required", true},
        {"no saved choice, optional item", nullptr, "Optional", false},
        {"no saved choice, unreadable profiles", nullptr, "<unclosed", false},
        {"neither file", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so that no file from one case is seen by the next.
        testsupport::TempFolder folder;
        if (c.saved) {
            ASSERT_TRUE(testsupport::TempFolder::WriteBytes(folder.File("UserSavedConfig.txt"), c.saved));
        }
        if (c.profiles) {
            // "<unclosed" is a marker, not a priority; it selects an XML document cut off after
            // its opening tags.
            const std::string xml = std::string(c.profiles) == "<unclosed" ? "<systemconfig><profile>"
                                                                          : Profiles(c.profiles);
            ASSERT_TRUE(testsupport::TempFolder::WriteBytes(folder.File("SystemConfig.xml"), xml));
        }
        EXPECT_EQ(IsDefenderToBeDisabledIn(folder.Path()), c.expected) << c.name;
    }
}

TEST(DefenderSettingTest, OnlyTheFirstItemDescribedSoCountsAndOnlyWhenThePriorityFollowsTheDescription)
{
    struct Case {
        const char* name;
        const char* xml;
        bool expected;
    };
    // The description must be the item's first child and the priority its next element. The first
    // item described so decides, even when a later item is Required. A profile with no such item
    // is passed over for the next one, where Recommended gives true.
    const Case cases[] = {
        {"first optional, second required",
         "<c><profile><item><description>Disable Windows Defender</description><priority>Optional</priority></item>"
         "<item><description>Disable Windows Defender</description><priority>Required</priority></item></profile></c>",
         false},
        {"description not first",
         "<c><profile><item><name>x</name><description>Disable Windows Defender</description>"
         "<priority>Required</priority></item></profile></c>",
         false},
        {"no priority after the description",
         "<c><profile><item><description>Disable Windows Defender</description><script>x</script>"
         "<priority>Required</priority></item></profile></c>",
         false},
        {"in a later profile",
         "<c><profile><item><description>Other</description></item></profile>"
         "<profile><item><description>Disable Windows Defender</description><priority>Recommended</priority>"
         "</item></profile></c>",
         true},
    };
    for (const Case& c : cases) {
        testsupport::TempFolder folder;
        // Only the profiles are written, so no saved choice takes precedence over them.
        ASSERT_TRUE(testsupport::TempFolder::WriteBytes(folder.File("SystemConfig.xml"), c.xml));
        EXPECT_EQ(IsDefenderToBeDisabledIn(folder.Path()), c.expected) << c.name;
    }
}

}  // namespace
