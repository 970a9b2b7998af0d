// The wrapper of every whole-run test: what the run leaves running ends with it.
#include "platform/ProcessRunner.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

bool Runs(long pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// Runs the wrapper on /bin/sh -c <script> <arguments...>; its exit code, -1
// when it did not end.
int WholeRun(const wxString& script, std::initializer_list<wxString> arguments)
{
    wxArrayString argv;
    for (const char* arg : {TW_WHOLE_RUN, "/bin/sh", "-c"})
        argv.Add(arg);
    argv.Add(script);
    for (const wxString& arg : arguments)
        argv.Add(arg);
    wxArrayString output;
    platform::ExitStatus status;
    if (platform::RunAndCapture(argv, output, status, testsupport::kHangBoundMs) != platform::RunResult::Finished)
        return -1;
    return status.exited ? status.code : -1;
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
    EXPECT_EQ(3, WholeRun(script, {}));

    for (const char* name : {"detached", "stopped"}) {
        long pid = 0;
        ASSERT_TRUE(testsupport::TempFolder::Read(folder.File(name)).Strip(wxString::both).ToLong(&pid)) << name;
        EXPECT_FALSE(Runs(pid)) << "the " << name << " process is still running";
        // Those the wrapper missed are this test's own to end.
        if (Runs(pid))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

// A run below a deep folder works in it through a short link, which goes
// when the run passed and stays, to show where its files are, when it failed.
TEST(WholeRunTest, TheWorkFolderIsReachedByAShortLinkThatOutlivesOnlyAFailedRun)
{
    namespace fs = std::filesystem;
    const testsupport::TempFolder folder;
    const wxString deep = folder.File(wxString('d', 200) + "/" + wxString('e', 100));
    // $0 is the exit code; $2 the folder the run was given.
    const wxString script = "readlink \"$2\" >\"$2/target\" && echo \"$2\" >\"$2/given\" && exit $0";
    for (const int code : {0, 1}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(code, WholeRun(script, {wxString::Format("%d", code), "--work-in", deep}));
        const wxString link = testsupport::TempFolder::Read(deep + "/given").Strip(wxString::both);
        EXPECT_LT(link.length(), 40u) << link;
        EXPECT_EQ(fs::canonical(deep.utf8_string()).string() + "\n",
                  testsupport::TempFolder::Read(deep + "/target").utf8_string());
        EXPECT_EQ(code != 0, fs::is_symlink(link.utf8_string()));
        // A link the wrapper kept is this test's own to take away.
        if (fs::is_symlink(link.utf8_string()))
            fs::remove(link.utf8_string());
    }
}
