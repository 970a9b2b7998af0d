// The files of the settings program: the profile file, the saved choice, and
// where an item's script and the configuration file may lie.
#include "preflight/ItemScripts.h"
#include "preflight/Preflight.h"
#include "preflight/SavedChoices.h"
#include "preflight/SystemConfig.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace preflight {
namespace {

using testsupport::TempFolder;

// Builds one item element with its children in the order the loader requires: description,
// priority, script.
wxString Item(const char* description, const char* priority, const char* script)
{
    return wxString::Format("<item><description>%s</description><priority>%s</priority><script>%s</script></item>",
                            description, priority, script);
}

TEST(SystemConfigTest, ReadsProfilesItemsAndTranslations)
{
    TempFolder folder;
    const wxString file = folder.Write(
        "SystemConfig.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><systemconfig><!-- two profiles -->"
        "<profile name=\"Tidewell 2014\">" +
            Item("Fixed screen brightness", "Required", "Linux/screen-brightness") +
            wxString::FromUTF8("<item><description>Radios off</description><priority>Optional</priority>"
                               "<script>Linux\\radios</script><translation lang=\"de\">Funk aus</translation>"
                               "<translation lang=\"zh\">关闭无线电</translation></item>"
                               "</profile><profile name=\"Quiet\">") +
            Item("Disable Windows Defender", "optional", "QVRX07\\DisableWindowsDefender.bat") +
            "</profile></systemconfig>");
    SystemConfig config;
    wxString error;
    ASSERT_TRUE(config.Load(file, error)) << error;
    ASSERT_EQ(2u, config.Profiles().size());
    // ProfileNames quotes each name and joins the names with a comma and space, in file order.
    EXPECT_EQ("\"Tidewell 2014\", \"Quiet\"", config.ProfileNames());

    const Profile* profile = config.Find("Tidewell 2014");
    ASSERT_NE(nullptr, profile);
    ASSERT_EQ(2u, profile->items.size());
    EXPECT_TRUE(profile->items[0].required);
    EXPECT_FALSE(profile->items[1].required);
    // A backslash in the script path is stored as a slash, and FindByScript accepts either
    // separator.
    EXPECT_EQ("Linux/radios", profile->items[1].script);
    EXPECT_EQ(&profile->items[1], profile->FindByScript("Linux\\radios"));
    EXPECT_EQ(nullptr, profile->FindByScript("Linux/other"));
    // A listed translation is returned for its language, and for any other language the plain
    // description comes back.
    EXPECT_EQ("Funk aus", profile->items[1].DescriptionIn("de"));
    EXPECT_EQ(wxString::FromUTF8("关闭无线电"), profile->items[1].DescriptionIn("zh"));
    EXPECT_EQ("Radios off", profile->items[1].DescriptionIn("en"));
    EXPECT_EQ("Fixed screen brightness", profile->items[0].DescriptionIn("de"));

    // Only the exact word "Optional" leaves an item to the user, as the
    // runner's main window reads it.
    EXPECT_TRUE(config.Find("Quiet")->items[0].required);
    // Profile lookup is case-sensitive.
    EXPECT_EQ(nullptr, config.Find("quiet"));
}

// Every malformed file fails to load, and its error names both the file and the reason. Profiles
// stay empty afterwards, so a failed load exposes no part of the file.
TEST(SystemConfigTest, RefusesMalformedFilesWithTheReason)
{
    const struct {
        const char* name;
        wxString text;  // empty: no file at all
        const char* reason;
    } cases[] = {
        {"missing", "", "does not exist"},
        {"not XML", "<systemconfig><profile name=\"a\">", "line 1"},
        {"no profile", "<systemconfig/>", "holds no profile"},
        {"profile without name", "<systemconfig><profile>" + Item("a", "Required", "s") + "</profile></systemconfig>",
         "has no name"},
        {"same profile twice", "<systemconfig><profile name=\"a\"/><profile name=\"a\"/></systemconfig>", "twice"},
        {"priority missing",
         "<systemconfig><profile name=\"a\"><item><description>d</description><script>s</script></item>"
         "</profile></systemconfig>",
         "\"priority\" is missing"},
        {"description not first",
         "<systemconfig><profile name=\"a\"><item><priority>Required</priority><description>d</description>"
         "<script>s</script></item></profile></systemconfig>",
         "\"description\" is missing"},
        {"empty script", "<systemconfig><profile name=\"a\">" + Item("d", "Required", " ") + "</profile></systemconfig>",
         "must not be empty"},
        {"same script twice",
         "<systemconfig><profile name=\"a\">" + Item("d", "Required", "x/s") + Item("e", "Optional", "x\\s") +
             "</profile></systemconfig>",
         "named twice"},
    };
    for (const auto& sample : cases) {
        TempFolder folder;
        const wxString file = sample.text.empty() ? folder.File("SystemConfig.xml")
                                                  : folder.Write("SystemConfig.xml", sample.text);
        SystemConfig config;
        wxString error;
        EXPECT_FALSE(config.Load(file, error)) << sample.name;
        EXPECT_TRUE(error.Contains(file)) << sample.name << ": " << error;
        EXPECT_TRUE(error.Contains(sample.reason)) << sample.name << ": " << error;
        EXPECT_TRUE(config.Profiles().empty()) << sample.name;
    }
}

// Loads the installation's own profile. Every item must resolve to a script and must carry German
// and Chinese descriptions that differ from the English one.
TEST(SystemConfigTest, TheInstallationsItemsHaveTheirScripts)
{
    const Installation installation{TW_BENCHMARK_DIR};
    SystemConfig config;
    wxString error;
    ASSERT_TRUE(config.Load(installation.ProfileFile(), error)) << error;
    const Profile* profile = config.Find("Tidewell 2014");
    ASSERT_NE(nullptr, profile);
    for (const ConfigItem& item : profile->items) {
        EXPECT_FALSE(ResolveScript(installation.ConfigFolder(), item.script, error).empty()) << error;
        EXPECT_NE(item.description, item.DescriptionIn("de")) << item.script;
        EXPECT_NE(item.description, item.DescriptionIn("zh")) << item.script;
    }
}

// A missing file reads successfully with exists set to false, while an empty file reads with
// exists true and no scripts.
TEST(SavedChoicesTest, WritesAndReadsOneScriptALine)
{
    TempFolder folder;
    const wxString file = folder.File("UserSavedConfig.txt");
    std::vector<wxString> scripts;
    bool exists = true;
    wxString error;
    ASSERT_TRUE(SavedChoices::Read(file, scripts, exists, error));
    EXPECT_FALSE(exists);

    // Each script is written on its own line ending in a newline, and non-ASCII names are kept as
    // UTF-8.
    ASSERT_TRUE(SavedChoices::Write(file, {"Linux/radios", wxString::FromUTF8("Linux/größe")}, error)) << error;
    EXPECT_EQ(wxString::FromUTF8("Linux/radios\nLinux/größe\n"), TempFolder::Read(file));
    ASSERT_TRUE(SavedChoices::Read(file, scripts, exists, error));
    EXPECT_TRUE(exists);
    EXPECT_EQ((std::vector<wxString>{"Linux/radios", wxString::FromUTF8("Linux/größe")}), scripts);

    // Written on Windows: line ends of two characters, blank lines.
    folder.Write("UserSavedConfig.txt", "QVRX07\\DisableWindowsDefender.bat\r\n\r\nLinux/radios\r\n");
    // On read, carriage returns are dropped and blank lines are skipped.
    ASSERT_TRUE(SavedChoices::Read(file, scripts, exists, error));
    EXPECT_EQ((std::vector<wxString>{"QVRX07\\DisableWindowsDefender.bat", "Linux/radios"}), scripts);

    folder.Write("UserSavedConfig.txt", "");
    ASSERT_TRUE(SavedChoices::Read(file, scripts, exists, error)) << error;
    EXPECT_TRUE(exists);
    EXPECT_TRUE(scripts.empty());
}

TEST(SavedChoicesTest, RefusesWhatTheMainWindowCannotRead)
{
    TempFolder folder;
    const wxString file = folder.Write("UserSavedConfig.txt", "Linux/radios\n");
    // A choice may be exactly kMaxChoiceLength characters long. One character more, or an embedded
    // newline, refuses the whole write.
    const wxString longest(kMaxChoiceLength, 'a');
    wxString error;
    EXPECT_FALSE(SavedChoices::Write(file, {"Linux/radios", longest + "a"}, error));
    EXPECT_FALSE(SavedChoices::Write(file, {"Linux/radios\nLinux/notifications"}, error));
    EXPECT_EQ("Linux/radios\n", TempFolder::Read(file)) << "a refused write leaves the file as it was";
    EXPECT_TRUE(SavedChoices::Write(file, {longest}, error));

    std::vector<wxString> scripts;
    bool exists = false;
    folder.Write("UserSavedConfig.txt", "Linux/radios\n" + longest + "a\n");
    // A line that is too long fails the read, and the error gives its line number.
    EXPECT_FALSE(SavedChoices::Read(file, scripts, exists, error));
    EXPECT_TRUE(error.Contains("line 2")) << error;
    ASSERT_TRUE(TempFolder::WriteBytes(file, "Linux/\xff\xfe\n"));
    // Bytes that are not valid UTF-8 fail the read.
    EXPECT_FALSE(SavedChoices::Read(file, scripts, exists, error));
    EXPECT_TRUE(error.Contains("UTF-8")) << error;
}

TEST(ItemScriptsTest, AScriptMustBeAnExecutableFileInsideTheFolder)
{
    TempFolder folder;
    const wxString config = folder.File("SystemConfig");
    const wxString item = folder.Write("SystemConfig/Linux/item", "#!/bin/sh\n");
    chmod(item.utf8_str(), 0755);
    folder.Write("SystemConfig/Linux/plain", "#!/bin/sh\n");
    const wxString outside = folder.Write("outside", "#!/bin/sh\n");
    chmod(outside.utf8_str(), 0755);
    std::filesystem::create_symlink(outside.utf8_string(), (config + "/Linux/link").utf8_string());

    wxString error;
    // ResolveScript returns the canonical path of the script, so backslashes and ".." steps that
    // stay inside the folder give the same result.
    EXPECT_EQ(std::filesystem::canonical(item.utf8_string()).string(),
              ResolveScript(config, "Linux/item", error).utf8_string());
    EXPECT_EQ(ResolveScript(config, "Linux/item", error), ResolveScript(config, "Linux\\item", error));
    EXPECT_EQ(ResolveScript(config, "Linux/item", error), ResolveScript(config, "Linux/../Linux/item", error));

    // These are refused: an empty path, an absolute path, a path escaping through "..", a symlink
    // leading outside, a file without execute permission, a directory, a missing file and the
    // folder itself. Each refusal sets an error.
    for (const char* script : {"", "/bin/true", "../outside", "Linux/../../outside", "Linux/link", "Linux/plain",
                               "Linux", "Linux/missing", "."}) {
        error.clear();
        EXPECT_TRUE(ResolveScript(config, script, error).empty()) << script;
        EXPECT_FALSE(error.empty()) << script;
    }
}

TEST(ItemScriptsTest, TheConfigurationFileNamesTheProfileAndLiesInTheInstallation)
{
    TempFolder folder;
    const Installation installation{folder.File("benchmark")};
    wxString error;
    // ProfileNameOf takes the last component of a path below the installation root, with either
    // separator.
    EXPECT_EQ("Tidewell 2014", ProfileNameOf(installation, installation.root + "/bin/Tidewell 2014", error));
    EXPECT_EQ("Tidewell 2014", ProfileNameOf(installation, installation.root + "\\bin\\Tidewell 2014", error));
    // The sibling folder benchmark-2 shares the root as a text prefix and is still refused, so
    // sharing a leading string is not enough to count as lying below the root.
    for (const wxString& outside : {wxString(), installation.root, installation.root + "/../Tidewell 2014",
                                    folder.File("benchmark-2/Tidewell 2014"), wxString("/etc/passwd")}) {
        error.clear();
        EXPECT_TRUE(ProfileNameOf(installation, outside, error).empty()) << outside;
        EXPECT_TRUE(error.Contains("does not lie below")) << outside;
    }
}

}  // namespace
}  // namespace preflight
