#include "app/FatalEnds.h"
#include "core/BufferLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/log.h>

#include <csignal>
#include <exception>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// How a child process of the test ends, after logging a line that its log
// keeps in memory, as the runner's log does between its flushes.
struct FatalEndCase {
    const char* name;
    int signal;            // the signal the child dies of
    bool terminate;        // std::terminate with an exception in flight, else the signal raised
    const char* expected;  // what the log file must hold afterwards
};

TEST(FatalEndsTest, EachAbnormalEndLeavesItsReasonInTheLog)
{
    const FatalEndCase cases[] = {
        {"segmentation fault", SIGSEGV, false, "UTC: The program was ended by signal 11 (SIGSEGV)\r\n"},
        {"bus error", SIGBUS, false, "UTC: The program was ended by signal 7 (SIGBUS)\r\n"},
        {"stop sent from outside", SIGTERM, false, "UTC: The program was ended by signal 15 (SIGTERM)\r\n"},
        {"abort", SIGABRT, false, "UTC: The program was ended by signal 6 (SIGABRT)\r\n"},
        {"uncaught exception", SIGABRT, true,
         "StandAloneApp::OnTerminate: the program ends abnormally (std::terminate) with an exception: disk gone\r\n"},
    };
    for (const FatalEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        const wxString path = folder.File("applog.txt");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto* log = new BufferLog();
            log->SetFile(folder.Path() + "/", "applog.txt");
            wxLog::SetActiveTarget(log);
            fatalends::Watch(path);
            wxLogMessage("before the end");
            if (c.terminate) {
                try {
                    throw std::runtime_error("disk gone");
                } catch (...) {
                    std::terminate();
                }
            }
            ::raise(c.signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        // The signal still ends the program as it would have.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(c.signal, WTERMSIG(status));
        wxString text;
        ASSERT_TRUE(wxFFile(path).ReadAll(&text));
        EXPECT_TRUE(text.EndsWith(c.expected)) << text;
        // A line at its end is said once, by whoever saw the cause.
        EXPECT_EQ(1, text.Freq('\n') - (text.Contains("before the end") ? 1 : 0)) << text;
        if (c.terminate) {
            EXPECT_TRUE(text.Contains("before the end"));
        }
    }
}

}  // namespace
