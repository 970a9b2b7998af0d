// The connected-standby tool and the idle-task command, and the names under
// which the harness starts the helpers.
#include "ProgramRunner.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::ProgramRunner;

namespace {

class StandbyTest : public ::testing::Test {
protected:
    // The machine folder is not created by the fixture; each test that needs it creates it.
    fs::path Machine() const { return scratch_.FsPath() / "machine"; }

    testsupport::TempFolder scratch_;
};

TEST_F(StandbyTest, TheSimulatedNotebookStandsByForThePeriod)
{
    fs::create_directory(Machine());
    // The runner points pwrtest at the simulated machine folder.
    ProgramRunner runner(scratch_.FsPath(), {{"TIDEWELL_SIMULATED_MACHINE", Machine().string()}});
    ASSERT_EQ(runner.Run(ProgramRunner::Program("pwrtest"), {"/cs", "/p:1"}).exitCode, 0);

    // Two lines are expected, enter then leave, each holding the event, a UTC time and the period
    // given as /p:1.
    const std::vector<std::string> lines = testsupport::ReadLines(Machine() / "standby.log");
    ASSERT_EQ(lines.size(), 2u);
    const char* const events[] = {"enter", "leave"};
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> fields = testsupport::Fields(lines[i]);
        ASSERT_EQ(fields.size(), 3u) << lines[i];
        EXPECT_EQ(fields[0], events[i]);
        EXPECT_TRUE(testsupport::IsUtcTime(fields[1])) << lines[i];
        EXPECT_EQ(fields[2], "1");
    }
}

TEST_F(StandbyTest, ARealMachineIsNeverSuspended)
{
    // The runner strips TIDEWELL_SIMULATED_MACHINE, so pwrtest runs against the real machine and
    // must refuse with exit 3 instead of suspending.
    ProgramRunner runner(scratch_.FsPath(), {});
    const testsupport::ProgramResult result = runner.Run(ProgramRunner::Program("pwrtest"), {"/cs", "/p:30"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.err.find("not available on this machine"), std::string::npos) << result.err;
}

TEST_F(StandbyTest, RefusesBadCommandLines)
{
    ProgramRunner runner(scratch_.FsPath(), {{"TIDEWELL_SIMULATED_MACHINE", Machine().string()}});
    // Cases: a missing /cs or /p, a zero, negative or suffixed period, a period above the accepted
    // range, and an extra argument. None of them may create standby.log.
    const std::vector<std::vector<std::string>> bad = {
        {}, {"/cs"}, {"/p:5"}, {"/cs", "/p:0"}, {"/cs", "/p:-5"}, {"/cs", "/p:5s"}, {"/cs", "/p:604801"},
        {"/cs", "/p:5", "/reboot"},
    };
    for (const std::vector<std::string>& args : bad)
        EXPECT_EQ(runner.Run(ProgramRunner::Program("pwrtest"), args).exitCode, 2) << args.size();
    EXPECT_FALSE(fs::exists(Machine() / "standby.log"));
}

TEST(IdleTasksTest, RunsItsHousekeeping)
{
    testsupport::TempFolder scratch;
    ProgramRunner runner(scratch.FsPath(), {});
    EXPECT_EQ(runner.Run(ProgramRunner::Program("ProcessIdleTasks"), {}).exitCode, 0);
    // Any argument is refused with exit 2.
    EXPECT_EQ(runner.Run(ProgramRunner::Program("ProcessIdleTasks"), {"advapi32.dll"}).exitCode, 2);
}

TEST(HelperNamesTest, ScriptCommonNamesLeadToTheBinPrograms)
{
    const fs::path bin = TW_PROGRAMS_DIR;
    // ScriptCommon is looked up in a Scripts folder beside the bin folder. fs::equivalent holds
    // when both paths lead to the same file, so each script name must resolve to its bin program.
    const fs::path common = bin.parent_path() / "Scripts" / "ScriptCommon";
    const std::vector<std::pair<std::string, std::string>> names = {
        {"HoldBright", "HoldBright"}, {"AllowFade", "AllowFade"},     {"pwrtest32", "pwrtest"},
        {"pwrtest64", "pwrtest"},     {"pwrtest32_10", "pwrtest"},   {"pwrtest64_10", "pwrtest"},
    };
    for (const auto& [name, program] : names)
        EXPECT_TRUE(fs::equivalent(common / name, bin / program)) << name;
}

}  // namespace
