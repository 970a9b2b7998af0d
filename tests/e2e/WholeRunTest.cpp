// The wrapper of every whole-run test: what the run leaves running ends with it.
#include "platform/ProcessRunner.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

bool Runs(long pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

}  // namespace

TEST(WholeRunTest, WhatTheRunLeftRunningEndsWithItAndItsExitCodeIsTheRuns)
{
    const testsupport::TempFolder folder;
    // One left in a session of its own, as the result browser a finished run
    // opens; one stopped, as a runner held at a moment.
    const wxString script = wxString::Format("setsid sleep 600 >/dev/null 2>&1 & echo $! >'%s'; "
                                             "sleep 600 >/dev/null 2>&1 & kill -STOP $!; echo $! >'%s'; exit 3",
                                             folder.File("detached"), folder.File("stopped"));
    wxArrayString argv;
    for (const char* arg : {TW_WHOLE_RUN, "/bin/sh", "-c"})
        argv.Add(arg);
    argv.Add(script);
    wxArrayString output;
    platform::ExitStatus status;
    ASSERT_EQ(platform::RunResult::Finished, platform::RunAndCapture(argv, output, status, testsupport::kHangBoundMs));
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(3, status.code);

    for (const char* name : {"detached", "stopped"}) {
        long pid = 0;
        ASSERT_TRUE(testsupport::TempFolder::Read(folder.File(name)).Strip(wxString::both).ToLong(&pid)) << name;
        EXPECT_FALSE(Runs(pid)) << "the " << name << " process is still running";
        // Those the wrapper missed are this test's own to end.
        if (Runs(pid))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}
