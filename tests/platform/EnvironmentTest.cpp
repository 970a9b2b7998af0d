#include "platform/Environment.h"

#include "platform/Platform.h"
#include "platform/ProgramArguments.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace platform;

namespace {

// A folder as a desktop in any language names it; the process's locale is C
// (no program sets one), in which the toolkit read it as an empty text.
const wxString kFolder = wxString::FromUTF8("/home/jürgen/Prüfstand 下载/benchmark");
// The same in Latin-1: bytes that are no UTF-8 text.
const std::string kLatin1 = "/home/j\xfcrgen";

}  // namespace

TEST(EnvironmentTest, ValuesAreReadAsUtf8AndOnesThatAreNotAreNamed)
{
    testsupport::ScopedEnv variable("TW_VALUE");
    const struct {
        const char* what;
        std::optional<std::string> bytes;
        EnvironmentRead read;
        wxString text;
    } cases[] = {
        {"unset", std::nullopt, EnvironmentRead::kUnset, ""},
        {"letters outside ASCII", kFolder.utf8_string(), EnvironmentRead::kText, kFolder},
        {"empty", std::string(), EnvironmentRead::kText, ""},
        {"Latin-1", kLatin1, EnvironmentRead::kNotUtf8, ""},
    };
    for (const auto& c : cases) {
        if (c.bytes)
            variable.SetBytes(*c.bytes);
        else
            variable.Unset();
        wxString text = "left over";
        EXPECT_EQ(c.read, ReadEnvironment("TW_VALUE", text)) << c.what;
        EXPECT_EQ(c.text, text) << c.what;

        testsupport::LogCapture log;
        wxString got;
        EXPECT_EQ(c.read == EnvironmentRead::kText, GetEnv("TW_VALUE", &got)) << c.what;
        EXPECT_EQ(c.text, got) << c.what;
        EXPECT_EQ(c.read == EnvironmentRead::kNotUtf8,
                  log.Contains("Environment variable TW_VALUE cannot be read: its value is not UTF-8 text"))
            << c.what << ": " << log.All();
    }
}

TEST(EnvironmentTest, TheUsersFilesLieInAHomeFolderNamedInAnyLanguage)
{
    testsupport::ScopedEnv home("HOME", kFolder);
    const testsupport::ScopedEnv state("XDG_STATE_HOME");
    const testsupport::ScopedEnv config("XDG_CONFIG_HOME");
    EXPECT_EQ(kFolder, HomeFolder());
    // The registry and the restart entry of a run on the real machine.
    EXPECT_EQ(kFolder + "/.local/state/tidewell/registry.ini", UserStateFile("registry.ini"));
    EXPECT_EQ(kFolder + "/.config/autostart", UserAutostartFolder());

    // Unreadable, it is the account's own folder, never "/" plus the rest.
    home.SetBytes(kLatin1);
    const testsupport::LogCapture log;
    EXPECT_NE(kFolder, HomeFolder());
    EXPECT_TRUE(HomeFolder().StartsWith("/"));
    EXPECT_TRUE(log.Contains("Environment variable HOME cannot be read")) << log.All();
}

TEST(EnvironmentTest, AMachineChoiceThatCannotBeReadStopsTheProgramsRatherThanChoosingThisMachine)
{
    for (const char* name : {"TIDEWELL_SIMULATED_MACHINE", "TIDEWELL_SYSTEM_ROOT"}) {
        testsupport::ScopedEnv variable(name, kFolder);
        EXPECT_EQ("", MachineChoiceProblem()) << name;
        variable.SetBytes(kLatin1);
        EXPECT_EQ(wxString::Format("Environment variable %s cannot be read: its value is not UTF-8 text", name),
                  MachineChoiceProblem());
    }
    testsupport::ScopedEnv simulated("TIDEWELL_SIMULATED_MACHINE", kFolder);
    EXPECT_EQ(kFolder, SimulatedMachineFolder());
    testsupport::ScopedEnv root("TIDEWELL_SYSTEM_ROOT", kFolder);
    EXPECT_EQ(kFolder + "/etc/systemd/logind.conf", MachinePath("/etc/systemd/logind.conf"));
}

TEST(ProgramArgumentsTest, ArgumentsAreUtf8TextForTheToolkitAndOnesThatAreNotAreRefused)
{
    std::string bytes[] = {"Tidewell 2014", "-p", wxString::FromUTF8("Prüfung").utf8_string(),
                           wxString::FromUTF8("测试").utf8_string()};
    char* argv[] = {&bytes[0][0], &bytes[1][0], &bytes[2][0], &bytes[3][0], nullptr};
    ProgramArguments args(4, argv);
    EXPECT_EQ("", args.Problem());
    ASSERT_EQ(4u, args.Texts().size());
    EXPECT_EQ(wxString::FromUTF8("Prüfung"), args.Texts()[2]);
    ASSERT_EQ(4, args.Count());
    EXPECT_EQ(wxString::FromUTF8("测试"), wxString(args.Values()[3]));
    EXPECT_EQ(nullptr, args.Values()[4]);

    std::string latin1 = kLatin1;
    argv[2] = &latin1[0];
    EXPECT_EQ("Argument 2 cannot be read: it is not UTF-8 text", ProgramArguments(4, argv).Problem());
}
