// HoldBright and AllowFade: one holder at a time, released on request.
#include "ProgramRunner.h"
#include "tests/support/MockLogind.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using testsupport::ProgramRunner;

namespace {

class DimmingHelpersTest : public ::testing::Test {
protected:
    DimmingHelpersTest() : runner_(scratch_.FsPath(), {{"TIDEWELL_SIMULATED_MACHINE", Machine().string()}}) {}

    fs::path Machine() const { return scratch_.FsPath() / "machine"; }

    std::vector<std::string> Events(const fs::path& folder) const
    {
        std::vector<std::string> events;
        for (const std::string& line : testsupport::ReadLines(folder / "dimming.log"))
            events.push_back(line.substr(0, line.find(',')));
        return events;
    }

    // Starts a holder and waits until it holds.
    pid_t StartHolder(ProgramRunner& runner, const fs::path& folder)
    {
        const size_t before = Events(folder).size();
        const pid_t holder = runner.Start(ProgramRunner::Program("HoldBright"), {});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Events(folder).size() == before && runner.IsRunning(holder) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return holder;
    }

    testsupport::ProgramResult AllowFade(ProgramRunner& runner)
    {
        return runner.Run(ProgramRunner::Program("AllowFade"), {});
    }

    testsupport::TempFolder scratch_;
    ProgramRunner runner_;
};

TEST_F(DimmingHelpersTest, OnlyOneHoldBrightHoldsUntilAllowFade)
{
    const pid_t holder = StartHolder(runner_, Machine());
    ASSERT_TRUE(runner_.IsRunning(holder));
    EXPECT_EQ(Events(Machine()), std::vector<std::string>{"hold"});

    const testsupport::ProgramResult second = runner_.Run(ProgramRunner::Program("HoldBright"), {});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_NE(second.out.find("already held"), std::string::npos);
    EXPECT_TRUE(runner_.IsRunning(holder));

    EXPECT_EQ(AllowFade(runner_).exitCode, 0);
    EXPECT_EQ(runner_.Wait(holder).exitCode, 0);
    EXPECT_EQ(Events(Machine()), (std::vector<std::string>{"hold", "release"}));
    EXPECT_EQ(fs::file_size(Machine() / "holdbright.lock"), 0u);

    // The display can be held again after a release.
    const pid_t next = StartHolder(runner_, Machine());
    ASSERT_TRUE(runner_.IsRunning(next));
    EXPECT_EQ(AllowFade(runner_).exitCode, 0);
    EXPECT_EQ(runner_.Wait(next).exitCode, 0);
    EXPECT_EQ(Events(Machine()), (std::vector<std::string>{"hold", "release", "hold", "release"}));
}

TEST_F(DimmingHelpersTest, AllowFadeWithoutAHoldSucceeds)
{
    const testsupport::ProgramResult never = AllowFade(runner_);
    EXPECT_EQ(never.exitCode, 0);
    EXPECT_NE(never.out.find("not held"), std::string::npos);

    const pid_t holder = StartHolder(runner_, Machine());
    ASSERT_EQ(AllowFade(runner_).exitCode, 0);
    ASSERT_EQ(runner_.Wait(holder).exitCode, 0);
    EXPECT_EQ(AllowFade(runner_).exitCode, 0) << "a lock file left by a finished hold holds nothing";
}

TEST_F(DimmingHelpersTest, OnARealMachineTheHoldLivesInTheRuntimeFolderAndTakesTheDesktopsInhibitors)
{
    // logind and a desktop session on buses of the test's own, where it can have them.
    testsupport::MockLogind logind;
    testsupport::MockSession session;
    const bool buses = logind.Ready() && session.Ready();
    const fs::path runtime = scratch_.FsPath() / "runtime";
    fs::create_directory(runtime);
    ProgramRunner runner(scratch_.FsPath(), {{"XDG_RUNTIME_DIR", runtime.string()}});
    const fs::path folder = runtime / "tidewell";

    const pid_t holder = StartHolder(runner, folder);
    ASSERT_TRUE(runner.IsRunning(holder));
    if (buses) {
        const std::vector<std::string> hold = testsupport::Fields(testsupport::ReadLines(folder / "dimming.log").at(0));
        EXPECT_EQ("logind idle lock + session screen saver inhibit + session manager idle inhibit", hold.back());
        EXPECT_EQ(std::vector<std::string>{"idle block"}, logind.Locks());
    }
    EXPECT_EQ(AllowFade(runner).exitCode, 0);
    EXPECT_EQ(runner.Wait(holder).exitCode, 0);
    EXPECT_EQ(Events(folder), (std::vector<std::string>{"hold", "release"}));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    if (buses) {
        EXPECT_TRUE(logind.Locks().empty());
        EXPECT_EQ("UnInhibit 41", session.ScreenSaverCalls().back());
        EXPECT_EQ("Uninhibit 42", session.SessionManagerCalls().back());
    }
}

TEST_F(DimmingHelpersTest, RefuseArguments)
{
    EXPECT_EQ(runner_.Run(ProgramRunner::Program("HoldBright"), {"now"}).exitCode, 2);
    EXPECT_EQ(runner_.Run(ProgramRunner::Program("AllowFade"), {"now"}).exitCode, 2);
    EXPECT_FALSE(fs::exists(Machine() / "dimming.log"));
}

}  // namespace
