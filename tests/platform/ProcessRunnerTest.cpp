#include "platform/ProcessRunner.h"

#include "tests/support/Args.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using platform::ChildProcess;
using platform::ExitStatus;
using platform::RunAndCapture;
using platform::RunResult;
using testsupport::Args;

namespace {

// A child process with its reported end.
struct Child {
    ChildProcess process;
    bool ended = false;
    ExitStatus status;

    bool Start(const wxArrayString& argv)
    {
        return process.Start(argv, [this](const ExitStatus& s) {
            ended = true;
            status = s;
        });
    }
    bool WaitForEnd() { return testsupport::PumpUntil([this] { return ended; }, 10000); }
};

// A process that has ended (absent, or a zombie waiting for its parent).
bool Gone(const wxString& pid)
{
    const wxString stat = testsupport::TempFolder::Read("/proc/" + pid + "/stat");
    return stat.empty() || stat.AfterLast(')').Trim(false).StartsWith("Z");
}

// The process group and session of a running process: "<group> <session>".
wxString GroupAndSession(long pid)
{
    const wxString stat = testsupport::TempFolder::Read(wxString::Format("/proc/%ld/stat", pid));
    const wxArrayString fields = wxSplit(stat.AfterLast(')').Trim(false), ' ', '\0');
    return fields.size() > 3 ? fields[2] + " " + fields[3] : wxString();
}

}  // namespace

TEST(ChildProcessTest, ReportsTheExitCode)
{
    Child child;
    ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "exit 3"})));
    EXPECT_GT(child.process.GetPid(), 1);
    ASSERT_TRUE(child.WaitForEnd());
    EXPECT_TRUE(child.status.exited);
    EXPECT_EQ(3, child.status.code);
    EXPECT_FALSE(child.process.IsRunning());
    EXPECT_EQ("exit code 3", child.status.Describe());
}

// Children ending at once, most before their start has returned: every end
// is reported once, later, to its own owner.
TEST(ChildProcessTest, ReportsEveryEndOfManyConcurrentChildrenOnce)
{
    constexpr int count = 50;
    std::vector<std::unique_ptr<ChildProcess>> processes;
    std::vector<int> reports(count, 0);
    std::vector<ExitStatus> statuses(count);
    for (int i = 0; i < count; ++i) {
        processes.push_back(std::make_unique<ChildProcess>());
        const std::string code = std::to_string(i);
        ASSERT_TRUE(processes.back()->Start(Args({"/bin/sh", "-c", "exit $1", "sh", code.c_str()}),
                                            [&reports, &statuses, i](const ExitStatus& status) {
                                                ++reports[i];
                                                statuses[i] = status;
                                            }));
        EXPECT_EQ(0, reports[i]);  // never from inside Start
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return std::count(reports.begin(), reports.end(), 0) == 0; }));
    testsupport::PumpFor(200);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(1, reports[i]) << "child " << i;
        EXPECT_EQ(ExitStatus::Exited(i).Describe(), statuses[i].Describe());
        EXPECT_FALSE(processes[i]->IsRunning());
    }
}

TEST(ChildProcessTest, ReportsADeathBySignal)
{
    Child child;
    ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "kill -KILL $$"})));
    ASSERT_TRUE(child.WaitForEnd());
    EXPECT_FALSE(child.status.exited);
    EXPECT_EQ(SIGKILL, child.status.signal);
    EXPECT_EQ("killed by signal 9", child.status.Describe());
}

TEST(ChildProcessTest, TerminateStopsTheChildAndWhatItStarted)
{
    testsupport::TempFolder folder;
    Child child;
    child.process.SetWorkingFolder(folder.Path());
    // The shell starts a sleep of its own; both are in the child's group.
    ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "sleep 30 & echo $! > sleeper; wait"})));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !testsupport::TempFolder::Read(folder.File("sleeper")).empty(); }));
    EXPECT_TRUE(child.process.IsRunning());
    // It leads a group, and a session without our terminal, of its own.
    EXPECT_EQ(wxString::Format("%ld %ld", child.process.GetPid(), child.process.GetPid()),
              GroupAndSession(child.process.GetPid()));
    ASSERT_TRUE(child.process.Terminate());
    ASSERT_TRUE(child.WaitForEnd());
    EXPECT_FALSE(child.status.exited);
    EXPECT_EQ(SIGTERM, child.status.signal);
    const wxString sleeper = testsupport::TempFolder::Read(folder.File("sleeper")).Trim();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Gone(sleeper); }));
    // Once the end is reported no signal goes out any more.
    EXPECT_FALSE(child.process.Terminate());
    EXPECT_FALSE(child.process.Kill());
}

TEST(ChildProcessTest, KillEndsAChildThatIgnoresTerminate)
{
    Child child;
    ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "trap '' TERM; while :; do sleep 0.05; done"})));
    testsupport::PumpFor(200);
    ASSERT_TRUE(child.process.Terminate());
    testsupport::PumpFor(200);
    EXPECT_TRUE(child.process.IsRunning());
    ASSERT_TRUE(child.process.Kill());
    ASSERT_TRUE(child.WaitForEnd());
    EXPECT_EQ(SIGKILL, child.status.signal);
}

TEST(ChildProcessTest, UsesTheWorkingFolderAndExtraEnvironment)
{
    testsupport::TempFolder folder;
    Child child;
    child.process.SetWorkingFolder(folder.Path());
    child.process.SetEnvironment("TIDEWELL_TEST_VALUE", "a b;$c");
    ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "printf '%s' \"$TIDEWELL_TEST_VALUE\" > out; printf '%s' \"$PATH\" > path"})));
    ASSERT_TRUE(child.WaitForEnd());
    EXPECT_TRUE(child.status.Succeeded());
    EXPECT_EQ("a b;$c", testsupport::TempFolder::Read(folder.File("out")));
    // The rest of the environment is inherited.
    EXPECT_FALSE(testsupport::TempFolder::Read(folder.File("path")).empty());
}

TEST(ChildProcessTest, ArgumentsReachTheProgramUnchanged)
{
    testsupport::TempFolder folder;
    Child child;
    child.process.SetWorkingFolder(folder.Path());
    ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "printf '%s|' \"$@\" > out", "sh", "two words", "$(touch x)", "; rm -rf *", ""})));
    ASSERT_TRUE(child.WaitForEnd());
    EXPECT_EQ("two words|$(touch x)|; rm -rf *||", testsupport::TempFolder::Read(folder.File("out")));
    EXPECT_FALSE(wxFileName::FileExists(folder.File("x")));
}

TEST(ChildProcessTest, ChildInheritsNoDescriptorButTheStandardOnes)
{
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));  // inheritable, as descriptors of other code may be
    const std::string inherited = std::to_string(fds[0]);
    Child child;
    ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "test -e /dev/fd/0 && ! test -e /dev/fd/$1", "sh", inherited.c_str()})));
    ASSERT_TRUE(child.WaitForEnd());
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_TRUE(child.status.Succeeded()) << child.status.Describe();
}

TEST(ChildProcessTest, RefusesWhatCannotStart)
{
    testsupport::LogCapture log;
    Child child;
    EXPECT_FALSE(child.Start(wxArrayString()));
    EXPECT_FALSE(child.Start(Args({"/nonexistent/program"})));
    EXPECT_FALSE(child.Start(Args({"no-such-program-tidewell"})));
    EXPECT_FALSE(child.process.IsRunning());
    EXPECT_FALSE(child.process.Terminate());
    EXPECT_TRUE(log.Contains("/nonexistent/program"));
    child.process.SetWorkingFolder("/nonexistent/folder");
    EXPECT_FALSE(child.Start(Args({"/bin/true"})));
    EXPECT_FALSE(child.process.IsRunning());
    child.process.SetWorkingFolder("");

    ASSERT_TRUE(child.Start(Args({"sleep", "5"})));
    EXPECT_FALSE(child.Start(Args({"/bin/true"})));  // one child at a time
    child.process.Kill();
    ASSERT_TRUE(child.WaitForEnd());
}

TEST(ChildProcessTest, DestroyedOwnerIsNotCalled)
{
    bool called = false;
    auto process = std::make_unique<ChildProcess>();
    ASSERT_TRUE(process->Start(Args({"/bin/sh", "-c", "sleep 0.2"}), [&called](const ExitStatus&) { called = true; }));
    process.reset();
    testsupport::PumpFor(600);
    EXPECT_FALSE(called);
}

// The program that started a script dies by SIGKILL, as a crashed runner
// would: the script and what it started end with it, unless the child was
// meant to outlive the program.
TEST(ChildProcessTest, ChildrenEndWithTheProgramThatStartedThemUnlessKept)
{
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept running" : "ends with us");
        testsupport::TempFolder folder;
        const wxString sleeper = folder.File("sleeper");
        const wxString shell = folder.File("shell");
        EXPECT_EXIT(
            {
                ChildProcess process;
                if (kept)
                    process.KeepRunningAfterUs();
                process.SetWorkingFolder(folder.Path());
                process.Start(Args({"/bin/sh", "-c", "sleep 60 & echo $! > sleeper.new; echo $$ > shell; "
                                                     "mv sleeper.new sleeper; wait"}),
                              nullptr);
                for (int i = 0; i < 1000 && !wxFileName::FileExists(sleeper); ++i)
                    ::usleep(10000);
                ::kill(::getpid(), SIGKILL);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        const wxString sleeperPid = testsupport::TempFolder::Read(sleeper).Trim();
        const wxString shellPid = testsupport::TempFolder::Read(shell).Trim();
        ASSERT_FALSE(sleeperPid.empty());
        ASSERT_FALSE(shellPid.empty());
        if (!kept) {
            EXPECT_TRUE(testsupport::PumpUntil([&] { return Gone(sleeperPid) && Gone(shellPid); }, 10000));
            continue;
        }
        testsupport::PumpFor(300);
        EXPECT_FALSE(Gone(sleeperPid));
        long pid = 0;
        ASSERT_TRUE(sleeperPid.ToLong(&pid));
        ::kill(static_cast<pid_t>(pid), SIGKILL);  // started by this test
        ASSERT_TRUE(shellPid.ToLong(&pid));
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

// Our standard error goes to a file for as long as it lives.
class ErrorToFile {
public:
    explicit ErrorToFile(const wxString& path) : saved_(::dup(2))
    {
        const int file = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, 2);
        ::close(file);
    }
    ~ErrorToFile()
    {
        ::dup2(saved_, 2);
        ::close(saved_);
    }

private:
    const int saved_;
};

// With the capture the child's standard error reaches ours all the same and
// its lines come with the end; without it, it is ours itself (what outlives
// us may go on writing there) and nothing comes.
TEST(ChildProcessTest, CapturedStandardErrorIsPassedOnAndHandedOverWithTheEnd)
{
    for (const size_t keep : {size_t(0), size_t(4096)}) {
        SCOPED_TRACE(keep);
        testsupport::TempFolder folder;
        Child child;
        child.process.SetWorkingFolder(folder.Path());
        if (keep > 0)
            child.process.CaptureErrorOutput(keep);
        {
            ErrorToFile error(folder.File("stderr"));
            ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "if [ -p /dev/fd/2 ]; then echo pipe; else echo ours; fi > kind; "
                                                         "printf 'first\\r\\nGer\\303\\244t\\nlast' >&2; exit 1"})));
            ASSERT_TRUE(child.WaitForEnd());
        }
        EXPECT_EQ(1, child.status.code);
        EXPECT_EQ(keep > 0 ? "pipe\n" : "ours\n", testsupport::TempFolder::Read(folder.File("kind")));
        EXPECT_EQ(wxString::FromUTF8("first\r\nGer\xC3\xA4t\nlast"), testsupport::TempFolder::Read(folder.File("stderr")));
        wxArrayString expected;
        if (keep > 0)
            expected = Args({"first", "Ger\xC3\xA4t", "last"});
        EXPECT_EQ(expected, child.process.GetErrorLines());
    }
}

// Far more than a pipe holds: the child is never held up, and only whole
// lines of the last bytes are kept.
TEST(ChildProcessTest, MuchStandardErrorKeepsABoundedTailOfWholeLines)
{
    testsupport::TempFolder folder;
    Child child;
    child.process.CaptureErrorOutput(1000);
    {
        ErrorToFile error(folder.File("stderr"));
        ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "seq -f 'line %06g' 1 200000 >&2; echo reason >&2; exit 1"})));
        ASSERT_TRUE(child.WaitForEnd());
    }
    EXPECT_EQ(1, child.status.code);
    const wxArrayString& lines = child.process.GetErrorLines();
    ASSERT_GT(lines.size(), 50u);
    size_t bytes = 0;
    for (const wxString& line : lines) {
        bytes += line.size() + 1;
        EXPECT_TRUE(line == "reason" || (line.StartsWith("line ") && line.size() == 11)) << line;
    }
    EXPECT_LE(bytes, 1000u);
    EXPECT_EQ("line 200000", lines[lines.size() - 2]);
    EXPECT_EQ("reason", lines.back());
    EXPECT_EQ(200000 * 12 + 7, static_cast<long>(testsupport::TempFolder::ReadBytes(folder.File("stderr")).size()));
}

namespace {

// Our standard error is a pipe that stays full until it is drained:
// whatever passes a child's output on to it is held up at its first write.
class HeldErrorOutput {
public:
    HeldErrorOutput() : saved_(::dup(2))
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        readEnd_ = fds[0];
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const char filler[4096] = {};
        for (size_t most = sizeof filler; most > 0; most /= 2) {
            ssize_t n;
            while ((n = ::write(fds[1], filler, most)) > 0)
                filled_ += static_cast<size_t>(n);
        }
        ::fcntl(fds[1], F_SETFL, 0);  // a writer waits, as on a terminal that is not read
        ::fcntl(readEnd_, F_SETFL, O_NONBLOCK);
        ::dup2(fds[1], 2);
        ::close(fds[1]);
    }
    ~HeldErrorOutput()
    {
        ::dup2(saved_, 2);
        ::close(saved_);
        if (readEnd_ >= 0)
            ::close(readEnd_);
    }
    HeldErrorOutput(const HeldErrorOutput&) = delete;
    HeldErrorOutput& operator=(const HeldErrorOutput&) = delete;

    bool IsHolding() const { return readEnd_ >= 0 && filled_ > 0; }
    // Reads what has come; returns everything written to it after the filler.
    std::string Drain()
    {
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(readEnd_, chunk, sizeof chunk)) > 0)
            bytes_.append(chunk, static_cast<size_t>(n));
        return bytes_.size() > filled_ ? bytes_.substr(filled_) : std::string();
    }

private:
    const int saved_;
    int readEnd_ = -1;
    size_t filled_ = 0;
    std::string bytes_;
};

}  // namespace

// The child writes its last lines and ends while its first ones are still
// being passed on: what it left in the pipe is read all the same.
TEST(ChildProcessTest, LinesWrittenJustBeforeTheEndAreKept)
{
    std::string expected = "first\n";
    for (int i = 1; i <= 2000; ++i)
        expected += "line " + std::to_string(i) + "\n";
    expected += "last\n";
    testsupport::LogCapture log;  // nothing of ours may wait on the held standard error
    Child child;
    child.process.CaptureErrorOutput(64 * 1024);
    std::string passedOn;
    bool gone = false;
    bool ended = false;
    {
        HeldErrorOutput held;
        ASSERT_TRUE(held.IsHolding());
        ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "echo first >&2; seq -f 'line %g' 1 2000 >&2; echo last >&2"})));
        const wxString pid = wxString::Format("%ld", child.process.GetPid());
        gone = testsupport::PumpUntil([&] { return Gone(pid); });
        // Let go: the relay goes on from its first write.
        ended = testsupport::PumpUntil([&] {
            held.Drain();
            return child.ended;
        });
        passedOn = held.Drain();
    }
    ASSERT_TRUE(gone);
    ASSERT_TRUE(ended);
    const wxArrayString& lines = child.process.GetErrorLines();
    ASSERT_EQ(2002u, lines.size());
    EXPECT_EQ("first", lines[0]);
    EXPECT_EQ("line 2000", lines[2000]);
    EXPECT_EQ("last", lines[2001]);
    EXPECT_EQ(expected.size(), passedOn.size());
    EXPECT_TRUE(expected == passedOn);
}

namespace {

size_t OpenDescriptors()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

}  // namespace

// Of a captured child's pipe the parent keeps nothing once its end has come:
// the read end closes with it, and the write end was the child's alone.
TEST(ChildProcessTest, ACapturedChildLeavesNoDescriptorOpen)
{
    const auto run = [] {
        Child child;
        child.process.CaptureErrorOutput(4096);
        ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "echo reason >&2; exit 1"})));
        ASSERT_TRUE(child.WaitForEnd());
        EXPECT_EQ(Args({"reason"}), child.process.GetErrorLines());
    };
    testsupport::TempFolder folder;
    ErrorToFile error(folder.File("stderr"));
    run();  // what the program keeps for good is made at its first child
    const size_t before = OpenDescriptors();
    for (int i = 0; i < 3; ++i)
        run();
    EXPECT_EQ(before, OpenDescriptors());
}

// What the child leaves running may keep the pipe open for good: its end is
// reported when it ends, with what it wrote.
TEST(ChildProcessTest, AnEndIsNotHeldUpByWhatTheChildLeftRunning)
{
    testsupport::TempFolder folder;
    Child child;
    child.process.CaptureErrorOutput(4096);
    child.process.SetWorkingFolder(folder.Path());
    ASSERT_TRUE(child.Start(Args({"/bin/sh", "-c", "sleep 300 & echo $! > sleeper; echo reason >&2; exit 1"})));
    const bool ended = testsupport::PumpUntil([&] { return child.ended; }, testsupport::kHangBoundMs);
    long sleeper = 0;
    if (testsupport::TempFolder::Read(folder.File("sleeper")).Trim().ToLong(&sleeper) && sleeper > 1)
        ::kill(static_cast<pid_t>(sleeper), SIGKILL);  // started by this test
    ASSERT_TRUE(ended);
    EXPECT_EQ(1, child.status.code);
    EXPECT_EQ(Args({"reason"}), child.process.GetErrorLines());
}

TEST(RunAndCaptureTest, CollectsOutputLinesAndExitCode)
{
    wxArrayString lines;
    ExitStatus status;
    ASSERT_EQ(RunResult::Finished,
              RunAndCapture(Args({"/bin/sh", "-c", "printf 'one\\r\\ntwo\\n\\nGr\\303\\274\\303\\237e\\nlast'; exit 4"}), lines,
                            status, testsupport::kHangBoundMs));
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(4, status.code);
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("one", lines[0]);
    EXPECT_EQ("two", lines[1]);
    EXPECT_EQ("", lines[2]);
    EXPECT_EQ(wxString::FromUTF8("Grüße"), lines[3]);
    EXPECT_EQ("last", lines[4]);
}

// A program that says why it failed on standard error (pkexec) is heard.
TEST(RunAndCaptureTest, TheAllFormAlsoCollectsStandardErrorInOrder)
{
    const wxArrayString argv = Args({"/bin/sh", "-c", "echo out; echo why >&2; echo more; exit 127"});
    wxArrayString lines;
    ExitStatus status;
    ASSERT_EQ(RunResult::Finished, platform::RunAndCaptureAll(argv, lines, status, testsupport::kHangBoundMs));
    EXPECT_EQ(127, status.code);
    EXPECT_EQ(Args({"out", "why", "more"}), lines);
    ASSERT_EQ(RunResult::Finished, RunAndCapture(argv, lines, status, testsupport::kHangBoundMs));
    EXPECT_EQ(Args({"out", "more"}), lines);
}

TEST(RunAndCaptureTest, FindsProgramsInPathAndGivesEmptyInput)
{
    wxArrayString lines;
    ExitStatus status;
    ASSERT_EQ(RunResult::Finished, RunAndCapture(Args({"cat"}), lines, status, testsupport::kHangBoundMs));
    EXPECT_TRUE(status.Succeeded());
    EXPECT_TRUE(lines.empty());
}

TEST(RunAndCaptureTest, TimeOutKillsTheChildsGroup)
{
    wxArrayString lines;
    ExitStatus status;
    const wxLongLong start = wxGetLocalTimeMillis();
    // The background sleep holds the output open after the shell is gone.
    EXPECT_EQ(RunResult::TimedOut,
              RunAndCapture(Args({"/bin/sh", "-c", "echo started; sleep 30 & sleep 30"}), lines, status, 300));
    // Well before the sleeps would have ended by themselves, however busy the machine.
    EXPECT_LT((wxGetLocalTimeMillis() - start).ToLong(), 25000);
    EXPECT_EQ(SIGKILL, status.signal);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("started", lines[0]);
}

TEST(RunAndCaptureTest, ReportsAProgramThatCannotStart)
{
    testsupport::LogCapture log;
    wxArrayString lines;
    ExitStatus status;
    EXPECT_EQ(RunResult::NotStarted, RunAndCapture(Args({"/nonexistent/program"}), lines, status, 1000));
    EXPECT_EQ(RunResult::NotStarted, RunAndCapture(Args({"no-such-program-tidewell"}), lines, status, 1000));
    EXPECT_EQ(RunResult::NotStarted, RunAndCapture(wxArrayString(), lines, status, 1000));
    EXPECT_FALSE(status.exited);
}
