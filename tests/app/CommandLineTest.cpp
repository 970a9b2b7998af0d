/*
 * Tests the command-line parser, the answer given when start-up runs without a display, the
 * project-name checks, and scenario selection against a run definition. ParseInto fills a
 * ControllerState with start-up defaults, parses an argument list headed by the program name,
 * records the outcome, and applies the debug-mode rules only when parsing succeeded. Each
 * table-driven case therefore sees the state start-up would use. Several tests fix BENCHMARK_DIR
 * because the project-name limit depends on the installation folder. ScenarioOptionTest reads a
 * two-group run definition into an Aggregation before each test.
 */
#include "app/CommandLine.h"
#include "app/NoDisplayStart.h"
#include "app/ProjectName.h"
#include "app/Startup.h"
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "tests/controller/ControllerTestSupport.h"
#include "tests/support/Args.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using testsupport::Args;

// The state after the command line and start-up's rules of debug mode.
struct Parsed {
    bool ok = false;
    wxString error;
    bool autoStart = false;
    wxString text;
    ControllerState state;
};

void ParseInto(Parsed& parsed, const std::vector<const char*>& arguments)
{
    // Defaults come first so every case starts from the same state.
    startup::SetStateDefaults(parsed.state);
    CommandLine commandLine;
    wxArrayString args;
    // The first element plays the program name, as in argv; the rebuilt text in the "project and
    // scenario" case leaves it out.
    args.Add("Tidewell 2014");
    for (const char* argument : arguments)
        args.Add(wxString::FromUTF8(argument));
    parsed.ok = commandLine.Parse(&parsed.state, args);
    parsed.error = commandLine.GetError();
    parsed.autoStart = commandLine.IsAutoStart();
    parsed.text = commandLine.GetCommandLine();
    // Failed parses skip the mode rules, so they are checked on the raw parsed state.
    if (parsed.ok)
        startup::ApplyModeRules(parsed.state);
}

// One table row: a label for the failure trace, the arguments after the program name, and the
// expectations on the result.
struct OptionCase {
    const char* name;
    std::vector<const char*> args;
    std::function<void(const Parsed&)> check;
};

TEST(CommandLineTest, EachOptionWithEitherSwitchCharacterSetsItsValue)
{
    // A fixed installation folder keeps the project-name limit the same on every machine.
    testsupport::ScopedEnv folder("BENCHMARK_DIR", "/opt/tidewell");
    const std::vector<OptionCase> cases = {
        {"no arguments", {}, [](const Parsed& p) {
             EXPECT_TRUE(p.text.empty());
             EXPECT_FALSE(p.autoStart);
             EXPECT_TRUE(p.state.GetLocal());
             EXPECT_TRUE(p.state.GetConditioningRun());
             EXPECT_TRUE(p.state.GetBattery());
             EXPECT_EQ(1, p.state.GetIteration());
         }},
        {"project and scenario", {"-p", "Lab1", "-s", "OP"}, [](const Parsed& p) {
             EXPECT_EQ("Lab1", p.state.GetProjectName());
             EXPECT_TRUE(p.autoStart);
             // Each argument is followed by a blank, so the rebuilt text ends with a space.
             EXPECT_EQ("-p Lab1 -s OP ", p.text);
         }},
        {"long project", {"--project=Lab 2"}, [](const Parsed& p) { EXPECT_EQ("Lab 2", p.state.GetProjectName()); }},
        {"slash project", {"/p", "Lab3"}, [](const Parsed& p) { EXPECT_EQ("Lab3", p.state.GetProjectName()); }},
        {"remote harness", {"-a", "192.168.1.20"}, [](const Parsed& p) {
             EXPECT_FALSE(p.state.GetLocal());
             // A dotted IPv4 address is accepted here, and an IPv6 one in the next case.
             EXPECT_EQ("192.168.1.20", p.state.GetIpAddress());
         }},
        {"slash remote harness", {"/a", "fe80::1"}, [](const Parsed& p) { EXPECT_EQ("fe80::1", p.state.GetIpAddress()); }},
        {"iterations", {"-i", "4"}, [](const Parsed& p) { EXPECT_EQ(4, p.state.GetIteration()); }},
        {"slash iterations", {"/i", "7"}, [](const Parsed& p) { EXPECT_EQ(7, p.state.GetIteration()); }},
        {"verbose", {"-v"}, [](const Parsed& p) { EXPECT_TRUE(p.state.GetVerbose()); }},
        {"slash verbose", {"/v"}, [](const Parsed& p) { EXPECT_TRUE(p.state.GetVerbose()); }},
        {"noautoconfig", {"/t"}, [](const Parsed& p) { EXPECT_EQ(1, p.state.GetNoAutoConfig()); }},
        {"noconditioning", {"-nc"}, [](const Parsed& p) { EXPECT_FALSE(p.state.GetConditioningRun()); }},
        {"slash noconditioning", {"/nc"}, [](const Parsed& p) { EXPECT_FALSE(p.state.GetConditioningRun()); }},
        {"noprocessIdleTask", {"-np"}, [](const Parsed& p) { EXPECT_FALSE(p.state.GetProcessIdleTask()); }},
        {"debug", {"/d"}, [](const Parsed& p) { EXPECT_TRUE(p.state.GetDebug()); }},
        {"debug nosysinfo", {"-d", "-f"}, [](const Parsed& p) { EXPECT_TRUE(p.state.GetNoSysInfo()); }},
        {"debug nobattery", {"-d", "/b"}, [](const Parsed& p) {
             EXPECT_FALSE(p.state.GetBattery());
             // In debug mode, -b turns off continuous as well as battery.
             EXPECT_FALSE(p.state.GetContinuous());
         }},
        {"debug idlemult", {"-d", "-u", "2.5"}, [](const Parsed& p) { EXPECT_DOUBLE_EQ(2.5, p.state.GetIdleMult()); }},
        {"idlemult not a number", {"-d", "-u", "abc"}, [](const Parsed& p) {
             // Non-numeric text becomes 0.0. By contrast, a negative value leaves the default 1.0,
             // and for "3x" the leading 3 is kept.
             EXPECT_DOUBLE_EQ(0.0, p.state.GetIdleMult());
         }},
        {"idlemult negative", {"-d", "-u=-2"}, [](const Parsed& p) { EXPECT_DOUBLE_EQ(1.0, p.state.GetIdleMult()); }},
        {"idlemult leading number", {"-d", "/u", "3x"}, [](const Parsed& p) {
             EXPECT_DOUBLE_EQ(3.0, p.state.GetIdleMult());
         }},
        // Without debug mode these options change nothing.
        {"nosysinfo without debug", {"-f"}, [](const Parsed& p) { EXPECT_FALSE(p.state.GetNoSysInfo()); }},
        {"nobattery without debug", {"-b"}, [](const Parsed& p) {
             // Without -d, both battery and continuous keep their defaults.
             EXPECT_TRUE(p.state.GetBattery());
             EXPECT_TRUE(p.state.GetContinuous());
         }},
        {"idlemult without debug", {"/u", "4"}, [](const Parsed& p) { EXPECT_DOUBLE_EQ(1.0, p.state.GetIdleMult()); }},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed parsed;
        ParseInto(parsed, c.args);
        // An ASSERT returns from the whole test, so one case that fails to parse hides all the
        // cases after it.
        ASSERT_TRUE(parsed.ok) << parsed.error;
        c.check(parsed);
    }
}

TEST(CommandLineTest, BadCommandLinesAreRefusedWithTheirReason)
{
    testsupport::ScopedEnv folder("BENCHMARK_DIR", "/opt/tidewell");
    const struct {
        std::vector<const char*> args;
        // A piece of the error text. For an unknown option or a missing value it is just the
        // option's name.
        const char* errorPart;
    } cases[] = {
        {{"-x"}, "x"},
        {{"/zz"}, "zz"},
        {{"-i", "many"}, "many"},
        {{"-i", "0"}, "Invalid number of iterations"},
        {{"-p"}, "p"},
        {{"-p", "../../etc"}, "Invalid Project name"},
        {{"-p", "a\\b"}, "Invalid Project name"},
        {{"-p", "..hidden"}, ".."},
        {{"-p", "tab\tname"}, "control characters"},
        {{"-p", "   "}, "Invalid project name"},
        {{"-a", "harness.example"}, "Invalid ip address"},
        {{"/a", "10.0.0.1;reboot"}, "Invalid ip address"},
        {{"-s"}, "s"},
    };
    for (const auto& c : cases) {
        Parsed parsed;
        ParseInto(parsed, c.args);
        // The trace shows the rebuilt command line of the failing case.
        SCOPED_TRACE(parsed.text);
        EXPECT_FALSE(parsed.ok);
        EXPECT_NE(wxString::npos, parsed.error.find(c.errorPart)) << parsed.error.utf8_string();
        // A refused command line never starts a run automatically.
        EXPECT_FALSE(parsed.autoStart);
    }
}

TEST(CommandLineTest, HelpEndsStartUpWithTheUsageOfEveryOption)
{
    Parsed parsed;
    ParseInto(parsed, {"/h"});
    // Help counts as a failed parse, so start-up goes no further.
    EXPECT_FALSE(parsed.ok);
    // The usage comes from a fresh CommandLine, independent of any parse.
    const wxString usage = CommandLine().GetUsage();
    for (const char* name : {"project", "iterations", "scenario", "ipaddress", "idlemult", "debug", "noconditioning",
                             "noprocessIdleTask", "help", "verbose", "noautoconfig", "nosysinfo", "nobattery"})
        EXPECT_NE(wxString::npos, usage.find(name)) << name;
    EXPECT_NE(wxString::npos, usage.find("Specify project name"));
}

TEST(NoDisplayStartTest, TheUsageAndAWrongOptionAreAnsweredWithTheirExitCode)
{
    testsupport::ScopedEnv folder("BENCHMARK_DIR", "/opt/tidewell");
    const struct {
        std::vector<const char*> args;
        // nullopt means no answer is written and start-up goes on to the toolkit; otherwise the
        // exit code is 0 for help and 2 for an error.
        std::optional<int> code;
        const char* answerPart;
    } cases[] = {
        {{"-h"}, 0, "Usage: Tidewell 2014 "},
        {{"/h", "-p", "Lab1"}, 0, "Usage: Tidewell 2014 "},
        {{"-x"}, 2, "'x'"},
        {{"-p", "Lab1", "-i", "0"}, 2, "Invalid number of iterations"},
        {{"-p", "../../etc"}, 2, "Invalid Project name"},
        // These go on to the toolkit: a run, the main window, or a scenario
        // that only the run definition can check.
        {{}, std::nullopt, ""},
        {{"-p", "Lab1", "-v"}, std::nullopt, ""},
        {{"-p", "Lab1", "-s", "XX"}, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        wxArrayString args;
        args.Add("Tidewell 2014");
        for (const char* argument : c.args)
            args.Add(argument);
        wxString answer;
        const std::optional<int> code = nodisplay::AnswerCommandLine(args, answer);
        SCOPED_TRACE(wxJoin(args, ' ').utf8_string());
        EXPECT_EQ(c.code, code);
        if (!c.code)
            continue;
        EXPECT_NE(wxString::npos, answer.find(c.answerPart)) << answer.utf8_string();
        // The usage once, after the error.
        EXPECT_NE(wxString::npos, answer.find("Usage:"));
        // The first and last "Usage:" coincide, so the usage appears exactly once.
        EXPECT_EQ(answer.find("Usage:"), answer.rfind("Usage:"));
        // The error comes no later than the usage. For the help cases the answer part is the usage
        // line itself, so the two positions are equal.
        EXPECT_LE(answer.find(c.answerPart), answer.find("Usage:"));
    }
}

TEST(NoDisplayStartTest, ADisplayIsNamedInTheEnvironmentOrWithTheToolkitsOption)
{
    // Both display variables start unset and are restored afterwards.
    testsupport::ScopedEnv x11("DISPLAY");
    testsupport::ScopedEnv wayland("WAYLAND_DISPLAY");
    const wxArrayString plain = Args({"Tidewell 2014", "-h"});
    EXPECT_FALSE(nodisplay::DisplayNamed(plain));
    x11.Set("");
    // An empty DISPLAY counts as no display.
    EXPECT_FALSE(nodisplay::DisplayNamed(plain));
    // Both the joined and the separate form of the toolkit's --display option name a display.
    EXPECT_TRUE(nodisplay::DisplayNamed(Args({"Tidewell 2014", "--display=:1", "-h"})));
    EXPECT_TRUE(nodisplay::DisplayNamed(Args({"Tidewell 2014", "--display", ":1"})));
    x11.Set(":0");
    EXPECT_TRUE(nodisplay::DisplayNamed(plain));
    x11.Unset();
    // WAYLAND_DISPLAY alone also counts, with DISPLAY unset.
    wayland.Set("wayland-0");
    EXPECT_TRUE(nodisplay::DisplayNamed(plain));
}

TEST(CommandLineTest, ParseWithoutStateFails)
{
    CommandLine commandLine;
    // A null state is refused rather than parsed.
    EXPECT_FALSE(commandLine.Parse(nullptr, Args({"Tidewell 2014", "-v"})));
}

TEST(ProjectNameTest, NamesThatWouldLeaveTheResultsFolderOrBreakAFileNameAreRefused)
{
    const struct {
        const char* name;
        const char* problem;  // empty: accepted
    } cases[] = {
        {"Lab1", ""},
        {"Notebook test 3 (fast)", ""},
        {"v1.2", ""},
        {"", "Please enter project name"},
        {" \t\r", "Invalid project name"},
        {"a/b", "Invalid characters include: \\/:*?\"|<>"},
        {"..", "\"..\""},
        {"a..b", "\"..\""},
        {"x:y", "Invalid Project name"},
        {"line\nfeed", "control characters"},
        {"0123456789012345678901234567890", "Project name is too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit of 30 is passed explicitly; the last name has 31 characters.
        const wxString problem = CheckProjectName(wxString::FromUTF8(c.name), 30);
        // An empty expected problem means the name must be accepted.
        if (*c.problem == '\0')
            EXPECT_TRUE(problem.empty()) << problem.utf8_string();
        else
            EXPECT_NE(wxString::npos, problem.find(wxString::FromUTF8(c.problem))) << problem.utf8_string();
    }
}

TEST(ProjectNameTest, TheLongestNameLeavesRoomForTheInstallationFolder)
{
    // A 40-character folder gives a limit of 90, and a 300-character one leaves no room (0).
    testsupport::ScopedEnv folder("BENCHMARK_DIR", wxString('x', 40));
    EXPECT_EQ(90u, MaxProjectNameLength());
    // Without an explicit limit, CheckProjectName uses MaxProjectNameLength: 90 characters pass
    // and 91 fail.
    EXPECT_TRUE(CheckProjectName(wxString('n', 90)).empty());
    EXPECT_EQ("Project name is too long", CheckProjectName(wxString('n', 91)));
    folder.Set(wxString('x', 300));
    EXPECT_EQ(0u, MaxProjectNameLength());
}

TEST(ProjectNameTest, NamesInAnyLanguageFitTheFolderNamesOfTheirProjects)
{
    // An installation folder of 40 letters outside ASCII; the locale is C.
    testsupport::ScopedEnv folder("BENCHMARK_DIR", "/" + wxString(wxUniChar(0x4E0B), 39));
    // Forty characters of three bytes each give the same 90 as forty ASCII ones.
    EXPECT_EQ(90u, MaxProjectNameLength());
    EXPECT_EQ("", CheckProjectName(wxString::FromUTF8("Prüfung")));
    EXPECT_EQ("", CheckProjectName(wxString::FromUTF8("测试")));
    // A folder name holds 255 bytes, and the project's folder adds 17 to its
    // name: 79 Chinese letters (237 bytes) fit, 80 do not.
    EXPECT_EQ("", CheckProjectName(wxString(wxUniChar(0x6D4B), 79)));
    // 79 × 3 + 17 = 254 bytes fit in 255, while 80 × 3 + 17 = 257 does not, so the byte limit
    // refuses the name though 80 is below 90.
    EXPECT_EQ("Project name is too long", CheckProjectName(wxString(wxUniChar(0x6D4B), 80)));
}

// The scenario option against the groups of a run definition: "on" is
// required, "off" is optional and not selected.
class ScenarioOptionTest : public controllertest::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        const wxString path = WriteFile("Config/Run.agt", controllertest::AggregationXml({"<idle waittime=\"5\"/>",
                                                                                          "<idle group=\"off\"/>"}));
        // The test stops here if the run definition cannot be read, before any selection.
        ASSERT_TRUE(m_aggregation.Read(path, false));
    }

    bool Select(std::initializer_list<const char*> arguments, bool debug)
    {
        wxArrayString args = Args(arguments);
        // The program name is put in front, as ParseInto does.
        args.Insert("Tidewell 2014", 0);
        ControllerState state;
        // An EXPECT records a failed parse but still goes on to SelectGroups.
        EXPECT_TRUE(m_commandLine.Parse(&state, args));
        // Debug mode is passed in directly, not taken from the parsed state.
        return m_commandLine.SelectGroups(m_aggregation, debug);
    }

    bool Selected(const char* id) const
    {
        const GroupItem* group = FindGroupItem(m_aggregation.GetGroups(), id);
        // A group that is not found counts as not selected.
        return group && group->IsSelected();
    }

    Aggregation m_aggregation;
    CommandLine m_commandLine;
};

TEST_F(ScenarioOptionTest, OneKnownNameSelectsItsGroupAndTheRequiredOnes)
{
    ASSERT_TRUE(Select({"-s", "off"}, false));
    EXPECT_TRUE(Selected("off"));
    // The required group is selected along with the named one.
    EXPECT_TRUE(Selected("on"));
}

TEST_F(ScenarioOptionTest, InDebugModeOnlyTheNamedGroupIsSelected)
{
    ASSERT_TRUE(Select({"/s", "off"}, true));
    EXPECT_TRUE(Selected("off"));
    EXPECT_FALSE(Selected("on"));
}

TEST_F(ScenarioOptionTest, WithoutTheOptionNothingChanges)
{
    ASSERT_TRUE(Select({"-v"}, false));
    EXPECT_TRUE(Selected("on"));
    EXPECT_FALSE(Selected("off"));
}

TEST_F(ScenarioOptionTest, UnknownAndSeveralNamesAreRefusedWithTheValidNames)
{
    const struct {
        const char* value;
        const char* error;
    } cases[] = {
        {"XX,YY", "Invalid scenario specified: XX, YY\n\nValid options are: on, off"},
        {"on,off", "Only one scenario at a time may be run.\n\nValid options are: on, off"},
        {",", "Invalid scenario specified: ','\n\nValid options are: on, off"},
        {"ON", "Invalid scenario specified: ON\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh parser for each case, so no error text carries over between cases.
        CommandLine commandLine;
        ControllerState state;
        // Parsing accepts any scenario text; only SelectGroups checks it against the groups.
        ASSERT_TRUE(commandLine.Parse(&state, Args({"Tidewell 2014", "-s", c.value})));
        EXPECT_FALSE(commandLine.SelectGroups(m_aggregation, false));
        // Only the start is compared. "ON" is refused, so group names match case-sensitively.
        EXPECT_TRUE(commandLine.GetError().StartsWith(c.error)) << commandLine.GetError().utf8_string();
    }
}

}  // namespace
