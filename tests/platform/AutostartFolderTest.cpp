#include "platform/AutostartFolder.h"

#include "tests/support/Args.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

using platform::AutostartFolder;
using testsupport::Args;

TEST(AutostartFolderTest, ExecLineQuotesByTheDesktopEntryRules)
{
    struct Case {
        wxArrayString argv;
        const char* exec;
    };
    const Case cases[] = {
        {Args({"/opt/bin/run", "-p", "x"}), "/opt/bin/run -p x"},
        {Args({"/opt/my bin/run"}), "\"/opt/my bin/run\""},
        {Args({"a", ""}), "a \"\""},
        {Args({"a", "$HOME", "`x`", "say \"hi\""}), "a \"\\\\$HOME\" \"\\\\`x\\\\`\" \"say \\\\\"hi\\\\\"\""},
        {Args({"a", "c:\\dir"}), "a \"c:\\\\\\\\dir\""},
        {Args({"a", "50%", "%f"}), "a 50%% %%f"},
        {Args({"a", "x;y", "(z)", "~", "#"}), "a \"x;y\" \"(z)\" \"~\" \"#\""},
        {Args({"a", "two\nlines"}), "a \"two\\nlines\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.exec, AutostartFolder::ExecLine(c.argv));
        wxArrayString parsed;
        ASSERT_TRUE(AutostartFolder::ParseExec(c.exec, parsed)) << c.exec;
        EXPECT_EQ(c.argv, parsed) << c.exec;
    }
}

TEST(AutostartFolderTest, ParseExecRejectsUnclosedQuotesAndEmptyLines)
{
    wxArrayString argv;
    EXPECT_FALSE(AutostartFolder::ParseExec("\"/opt/bin/run", argv));
    EXPECT_FALSE(AutostartFolder::ParseExec("   ", argv));
    ASSERT_TRUE(AutostartFolder::ParseExec("  run   a\\sb ", argv));
    EXPECT_EQ(Args({"run", "a", "b"}), argv);
}

TEST(AutostartFolderTest, EntryNamesCannotLeaveTheFolder)
{
    const AutostartFolder folder("/x/autostart");
    EXPECT_EQ("/x/autostart/StartTidewell.desktop", folder.EntryPath("StartTidewell"));
    EXPECT_EQ("/x/autostart/_._etc_passwd.desktop", folder.EntryPath("../etc/passwd"));
    EXPECT_EQ("/x/autostart/a_b.c.desktop", folder.EntryPath("a b.c"));
}

TEST(AutostartFolderTest, WriteReplaceAndRemove)
{
    testsupport::TempFolder temp;
    AutostartFolder folder(temp.File("deep/autostart"));
    ASSERT_TRUE(folder.Write("Start", "/opt/a"));
    ASSERT_TRUE(folder.Write("Start", "/opt/b \"c d\""));
    wxArrayString argv;
    ASSERT_TRUE(folder.ReadArguments("Start", argv));
    EXPECT_EQ(Args({"/opt/b", "c d"}), argv);
    EXPECT_TRUE(folder.Remove("Start"));
    EXPECT_TRUE(folder.Remove("Start"));
    EXPECT_FALSE(folder.ReadArguments("Start", argv));

    testsupport::LogCapture log;
    EXPECT_FALSE(folder.Write("Empty", "   "));
    EXPECT_FALSE(wxFileName::FileExists(folder.EntryPath("Empty")));
}
