/*
 * Checks the general helpers: expansion of environment variables in texts and file names, the
 * start-up check of the installation variables, fixed product texts, splitting and joining
 * strings, UTF-8 C strings, and the answers that come from the installed platform system and
 * registry. Variables are set per test through ScopedEnv, which puts the previous value back when
 * it goes. Fake platform parts are installed before use and removed with nullptr at the end.
 */
#include "core/Utils.h"

#include "platform/FakeSystem.h"
#include "platform/FileRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

// Variables that references in the tests name, for one test.
class ExpandEnvVarsTest : public ::testing::Test {
protected:
    // The members are built before each test and destroyed after it, so every test sees these
    // values and none of them leaks into the next. TW_NEST refers to TW_A, TW_SELF refers to
    // itself, and TW_UNSET has no value.
    testsupport::ScopedEnv a_{"TW_A", "/a"};
    testsupport::ScopedEnv home_{"TW_HOME", "/opt/tidewell"};
    testsupport::ScopedEnv nest_{"TW_NEST", "%TW_A%/n"};
    testsupport::ScopedEnv self_{"TW_SELF", "x%TW_SELF%"};
    testsupport::ScopedEnv unset_{"TW_UNSET"};
};

}  // namespace

TEST_F(ExpandEnvVarsTest, Cases)
{
    // A trailing percent sign and an unclosed reference stay as written. The adjacent percent
    // signs in 50%%TW_A% leave that whole text unexpanded.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"%TW_HOME%/Config/Schema", "/opt/tidewell/Config/Schema"},
        {"%tw_home%/bin/", "/opt/tidewell/bin/"},  // looked up in upper case
        {"%TW_UNSET%/Config/Schema", "%TW_UNSET%/Config/Schema"},
        {"%TW_A%/x/%TW_UNSET%", "/a/x/%TW_UNSET%"},
        {"%TW_UNSET%/x/%TW_A%", "%TW_UNSET%/x/%TW_A%"},  // expansion ends at the first unset one
        {"%TW_A%/100%", "/a/100%"},
        {"50%%TW_A%", "50%%TW_A%"},
        {"%TW_A%/%TW_A", "/a/%TW_A"},
        {"%TW_A%:%TW_A%", "/a:/a"},
        {"%TW_NEST%", "/a/n"},  // a value's own references in a later pass
        {"plain/path", "plain/path"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expanded, ExpandEnvVars(c.text)) << c.text;

    // A value that refers to itself stops after a bounded number of passes.
    const wxString self = ExpandEnvVars("%TW_SELF%");
    // Each pass turns the reference into x followed by the reference again, so at least three
    // passes ran, and the last one still left a reference.
    EXPECT_TRUE(self.StartsWith("xxx")) << self;
    EXPECT_TRUE(self.EndsWith("%TW_SELF%")) << self;
}

TEST_F(ExpandEnvVarsTest, FileNamesAreExpanded)
{
    testsupport::TempFolder folder;
    folder.Write("bin/applog.txt", "x");
    // Set changes the fixture's TW_A for this test only; the old value comes back when the fixture
    // goes.
    a_.Set(folder.Path());
    EXPECT_EQ(folder.File("bin/applog.txt"), ExpandFileName("%TW_A%/bin/applog.txt").GetFullPath());
    EXPECT_TRUE(FileExists("%TW_A%/bin/applog.txt"));
    EXPECT_FALSE(FileExists("%TW_A%/bin"));  // a folder is not a file
    // An unset reference stays in the path, which then names no file.
    EXPECT_FALSE(FileExists("%TW_UNSET%/bin/applog.txt"));
}

TEST_F(ExpandEnvVarsTest, ValuesAreUtf8AndNoneMakesAPathAtTheRoot)
{
    // The locale is C: no program sets one.
    const wxString folder = wxString::FromUTF8("/home/jürgen/Prüfstand 下载/benchmark");
    const struct {
        const char* what;
        std::string bytes;
        wxString expanded;
    } cases[] = {
        {"letters outside ASCII", folder.utf8_string(), folder + "/bin/applog.txt"},
        {"empty", "", "%TW_A%/bin/applog.txt"},
        {"not UTF-8", "/home/j\xfcrgen", "%TW_A%/bin/applog.txt"},
    };
    for (const auto& c : cases) {
        // SetBytes stores raw bytes, so the value can be text that is not UTF-8. An empty or
        // non-UTF-8 value leaves the reference as written. Expanding it to nothing would give
        // /bin/applog.txt, a path at the root.
        a_.SetBytes(c.bytes);
        EXPECT_EQ(c.expanded, ExpandEnvVars("%TW_A%/bin/applog.txt")) << c.what;
    }
}

TEST(UtilsTest, ProgramsStartOnlyWithAnInstallationFolderAndAMachineTheyCanRead)
{
    const std::string folder = wxString::FromUTF8("/home/jürgen/下载/benchmark").utf8_string();
    const std::string latin1 = "/home/j\xfcrgen/benchmark";
    const wxString notDefined = "Environment variable BENCHMARK_DIR not defined, please reinstall benchmark";
    const struct {
        const char* what;
        std::optional<std::string> installation;
        std::optional<std::string> machine;
        wxString problem;
    } cases[] = {
        {"unset", std::nullopt, std::nullopt, notDefined},
        {"empty", std::string(), std::nullopt, notDefined},
        {"not UTF-8", latin1, std::nullopt,
         "Environment variable BENCHMARK_DIR cannot be read: its value is not UTF-8 text"},
        {"named in any language", folder, folder, ""},
        {"its notebook not UTF-8", folder, latin1,
         "Environment variable TIDEWELL_SIMULATED_MACHINE cannot be read: its value is not UTF-8 text"},
    };
    // Both variables are held for the whole test and unset before each case, so no value from an
    // earlier case carries over. Their old values come back when the test ends.
    testsupport::ScopedEnv installation("BENCHMARK_DIR");
    testsupport::ScopedEnv machine("TIDEWELL_SIMULATED_MACHINE");
    for (const auto& c : cases) {
        installation.Unset();
        machine.Unset();
        if (c.installation)
            installation.SetBytes(*c.installation);
        if (c.machine)
            machine.SetBytes(*c.machine);
        // An empty problem text means that programs may start.
        EXPECT_EQ(c.problem, StartProblem()) << c.what;
    }
}

TEST(UtilsTest, ProductTexts)
{
    EXPECT_EQ("Tidewell 2014", GetProductName());
    EXPECT_EQ("1.5.3.72", GetVersionString());
    EXPECT_EQ("64", GetBitness());
}

TEST(UtilsTest, SplitAndJoin)
{
    // With wxTOKEN_RET_EMPTY, the empty text between the two semicolons is a token of its own,
    // giving a, b, the empty token and c. wxTOKEN_STRTOK drops it and leaves three.
    const wxArrayString tokens = SplitString("a,b;;c", ",;", wxTOKEN_RET_EMPTY);
    ASSERT_EQ(4u, tokens.size());
    EXPECT_EQ("", tokens[2]);
    EXPECT_EQ("c", tokens[3]);
    EXPECT_EQ(3u, SplitString("a,b;;c", ",;", wxTOKEN_STRTOK).size());
    EXPECT_TRUE(SplitString("", ",").empty());

    wxArrayString lines;
    EXPECT_EQ("", JoinLines(lines));
    lines.Add("one");
    lines.Add("two");
    // Every line ends with a newline, the last one included, and an empty list gives the empty
    // text.
    EXPECT_EQ("one\ntwo\n", JoinLines(lines));
}

TEST(UtilsTest, ToCStringIsUtf8AndNullForEmpty)
{
    // The empty text gives a null pointer, not an empty C string. Any other text comes back as
    // UTF-8 bytes that the caller owns.
    EXPECT_EQ(nullptr, ToCString(wxString()));
    const std::unique_ptr<char[]> text = ToCString(wxString::FromUTF8("Grüße"));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("Gr\xc3\xbc\xc3\x9f" "e", text.get());
}

TEST(UtilsTest, RightsAndWindowsComeFromThePlatform)
{
    auto system = std::make_unique<platform::FakeSystem>();
    platform::FakeSystem& fake = *system;
    fake.windowTitles.Add("Tidewell 2014 1.5.3.72");
    platform::InstallSystem(std::move(system));

    EXPECT_TRUE(ActivateWindow("Tidewell 2014 1.5.3.72"));
    EXPECT_FALSE(ActivateWindow("Tidewell 2014"));
    // The fake records both calls, including the one that found no window.
    EXPECT_EQ(2u, fake.activated.size());
    // A member of the administrators' group whose process runs without
    // root's rights is an administrator, not elevated.
    fake.administrator = false;
    EXPECT_FALSE(IsUserAdmin());
    EXPECT_FALSE(IsElevated());
    fake.administrator = true;
    EXPECT_TRUE(IsUserAdmin());
    EXPECT_FALSE(IsElevated());
    fake.elevated = true;
    EXPECT_TRUE(IsElevated());

    platform::InstallSystem(nullptr);
}

TEST(UtilsTest, WindowsTestsAnswerForANonWindowsSystemAndLogTheirLines)
{
    testsupport::TempFolder folder;
    // The registry is backed by an ini file and an autostart folder inside the temporary folder,
    // so the test writes nothing outside it.
    platform::InstallRegistry(std::make_unique<platform::FileRegistry>(folder.File("registry.ini"), folder.File("autostart")));
    EXPECT_FALSE(IsWow64());
    EXPECT_FALSE(IsWindowsXP());
    EXPECT_FALSE(IsWindowsVista());
    EXPECT_FALSE(IsWindows10());
    EXPECT_TRUE(IsDefenderAllowedByPolicy());
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(IsTamperProtectionEnabled());
        const wxArrayString expected = wxSplit("IsWin10_1903 1|IsWin10_1903 3|IsWin10_1903 5: 0 - 0 - 0|TP ENABLED = FALSE 2", '|');
        // The expected texts are the steps that IsTamperProtectionEnabled logs, in order. Step 2
        // appears only once a release is recorded, as the second capture shows.
        EXPECT_EQ(expected, log.Texts());
        for (const auto& record : log.Records())
            EXPECT_EQ(wxLOG_Message, record.level);
    }
    // A release recorded in the registry is read and logged, still without Windows.
    ASSERT_TRUE(platform::Registry().WriteString("HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "ReleaseId", "1909"));
    {
        testsupport::LogCapture log;
        // The recorded release now shows as the last part of step 5, and step 2 is logged as well.
        EXPECT_FALSE(IsWin10_1903());
        const wxArrayString expected = wxSplit("IsWin10_1903 1|IsWin10_1903 2|IsWin10_1903 3|IsWin10_1903 5: 0 - 0 - 1909", '|');
        EXPECT_EQ(expected, log.Texts());
    }
    // Removing the registry keeps the file-backed one, whose folder is about to be deleted, from
    // reaching later tests.
    platform::InstallRegistry(nullptr);
}
