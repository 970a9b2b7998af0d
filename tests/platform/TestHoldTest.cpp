/*
 * Exercises HoldForTest in forked children whose environment names the moments to hold at and the
 * file to report in. At a held moment the child writes "name pid" to that file and ends up
 * stopped. The parent sees the stop through waitpid with WUNTRACED and then resumes the child with
 * SIGCONT or ends it with SIGKILL. Moments are separated by commas, "a@b" holds a only after b has
 * been passed, and a star makes a moment hold every time.
 */
#include "platform/TestHold.h"

#include "tests/support/TempFolder.h"

#include <wx/filefn.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `moments` in a child whose environment names `holds`; returns the
// child's pid, stopped at its hold or already ended.
pid_t RunChild(const char* holds, const wxString& file, const std::function<void()>& moments)
{
    // The child calls _exit, which skips atexit handlers and stdio flushing, so state the parent's
    // test framework shares through fork is not torn down twice.
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("TIDEWELL_TEST_HOLD", holds, 1);
        setenv("TIDEWELL_TEST_HOLD_FILE", file.utf8_str(), 1);
        moments();
        _exit(0);
    }
    return pid;
}

TEST(TestHoldTest, AMomentAfterAnotherHoldsOnlyOnceThatOneWasPassed)
{
    testsupport::TempFolder folder;
    const wxString file = folder.File("hold");
    const pid_t pid = RunChild("script@readings", file, [] {
        platform::HoldForTest("script");
        platform::HoldForTest("readings");
        platform::HoldForTest("script");
        // If the third call exited here instead of stopping, the WIFSTOPPED check would fail.
        _exit(3);  // not held
    });
    ASSERT_GT(pid, 0);
    int status = 0;
    // Without WUNTRACED, waitpid would wait for the child to end and never report the stop.
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(testsupport::TempFolder::Read(file), wxString::Format("script %d\n", static_cast<int>(pid)));
    // The stopped child is killed and reaped so that it does not outlive the test.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

TEST(TestHoldTest, AMomentNamedWithAStarHoldsEachTimeOnceItsAfterWasPassed)
{
    testsupport::TempFolder folder;
    const wxString file = folder.File("hold");
    const pid_t pid = RunChild("script*@readings", file, [] {
        platform::HoldForTest("script");  // not held: before the readings
        platform::HoldForTest("readings");
        platform::HoldForTest("script");
        platform::HoldForTest("script");
        _exit(3);
    });
    ASSERT_GT(pid, 0);
    int status = 0;
    for (int time = 0; time < 2; ++time) {
        ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
        ASSERT_TRUE(WIFSTOPPED(status)) << "time " << time;
        EXPECT_EQ(testsupport::TempFolder::Read(file), wxString::Format("script %d\n", static_cast<int>(pid)));
        // Removing the report makes the next stop prove that the child wrote the file afresh.
        wxRemoveFile(file);
        kill(pid, SIGCONT);
    }
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 3 shows that every call returned after the two resumptions.
    EXPECT_EQ(3, WEXITSTATUS(status));
}

TEST(TestHoldTest, AMomentHoldsOnceAndIsPassedAfterwards)
{
    testsupport::TempFolder folder;
    // "other" is never reached and "unnamed" is not listed, so after one resume the child runs on
    // to the exit status 0 that RunChild gives it.
    const pid_t pid = RunChild("first,other", folder.File("hold"), [] {
        platform::HoldForTest("first");
        platform::HoldForTest("unnamed");
        platform::HoldForTest("first");
    });
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
