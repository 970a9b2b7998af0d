#include "platform/InstanceLock.h"

#include "tests/support/FirstLine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

using platform::InstanceLock;

const char* const kName = "Program.exe";

// A child process of the test, ended and collected with the object.
class Child {
public:
    // The child runs `body` (async-signal-safe calls only) and ends.
    template <typename Body>
    explicit Child(Body body)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            body();
            ::_exit(0);
        }
    }
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    // Waits until the child has ended, leaving it unreaped: a zombie.
    void WaitUntilZombie() const
    {
        siginfo_t info{};
        ASSERT_EQ(0, ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT));
    }

private:
    pid_t pid_ = -1;
};

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, ::chmod(folder.Path().fn_str(), 0700)); }
    std::string LockPath() const { return folder.File(kName).utf8_string(); }

    testsupport::TempFolder folder;
};

TEST_F(InstanceLockTest, WhileOneHoldsTheLockASecondStartIsKeptOutAndToldWhoHoldsIt)
{
    auto first = std::make_unique<InstanceLock>();
    ASSERT_EQ(InstanceLock::Outcome::Taken, first->Take(folder.Path(), kName));
    InstanceLock second;
    EXPECT_TRUE(second.AnotherRuns(folder.Path(), kName));
    EXPECT_EQ(static_cast<long>(::getpid()), second.Holder());
    // Another name is another program.
    InstanceLock other;
    EXPECT_FALSE(other.AnotherRuns(folder.Path(), "Other.exe"));

    first.reset();
    EXPECT_FALSE(second.AnotherRuns(folder.Path(), kName));
}

// After a restart, or after the program ended, the file is still there
// naming a process that may be anything by now.
TEST_F(InstanceLockTest, ALeftOverLockCountsForNothingWhateverProcessItNames)
{
    Child live([] { ::pause(); });
    Child zombie([] {});
    zombie.WaitUntilZombie();
    const std::string pids[] = {"1\n", std::to_string(live.Pid()) + "\n", std::to_string(zombie.Pid()) + "\n",
                                std::to_string(::getpid()), "not a number", ""};
    for (const std::string& pid : pids) {
        folder.Write(kName, wxString::FromUTF8(pid));
        InstanceLock lock;
        EXPECT_FALSE(lock.AnotherRuns(folder.Path(), kName)) << pid;
        EXPECT_EQ(std::to_string(::getpid()) + "\n", testsupport::TempFolder::ReadBytes(folder.File(kName))) << pid;
    }
}

// The holder is another process: its lock goes with it, also before anyone
// has collected its end.
TEST_F(InstanceLockTest, TheLockOfAnotherProcessGoesWhenItEndsUnreaped)
{
    int ready[2];
    int release[2];
    ASSERT_EQ(0, ::pipe(ready));
    ASSERT_EQ(0, ::pipe(release));
    const std::string path = LockPath();
    Child holder([&] {
        ::close(release[1]);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        const std::string pid = std::to_string(::getpid());
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fd, pid.data(), pid.size()) < 0)
            ::_exit(1);
        char byte = 'k';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
    });
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 0;
    ASSERT_EQ(1, ::read(ready[0], &byte, 1));

    InstanceLock lock;
    EXPECT_TRUE(lock.AnotherRuns(folder.Path(), kName));
    EXPECT_EQ(static_cast<long>(holder.Pid()), lock.Holder());

    ::close(release[1]);
    holder.WaitUntilZombie();
    EXPECT_FALSE(lock.AnotherRuns(folder.Path(), kName));
    ::close(ready[0]);
}

TEST_F(InstanceLockTest, SomethingElseAtTheLocksPathIsRefusedAndTheStartGoesOn)
{
    const wxString target = folder.Write("elsewhere", "1\n");
    ASSERT_EQ(0, ::symlink(target.fn_str(), folder.File("Link.exe").fn_str()));
    ASSERT_EQ(0, ::mkdir(folder.File("Folder.exe").fn_str(), 0700));
    for (const char* name : {"Link.exe", "Folder.exe"}) {
        InstanceLock lock;
        EXPECT_EQ(InstanceLock::Outcome::Unusable, lock.Take(folder.Path(), name)) << name;
        EXPECT_TRUE(lock.Error().Contains(name)) << lock.Error();
        testsupport::LogCapture log;
        EXPECT_FALSE(lock.AnotherRuns(folder.Path(), name)) << name;
        EXPECT_TRUE(log.Contains("The single-instance check cannot be made")) << name;
    }
    EXPECT_EQ("1\n", testsupport::TempFolder::Read(target));
    InstanceLock none;
    EXPECT_EQ(InstanceLock::Outcome::Unusable, none.Take(wxString(), kName));
}

TEST_F(InstanceLockTest, LocksLiveInTheUsersPrivateRuntimeFolderOrTheSimulatedNotebook)
{
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path());
    testsupport::ScopedEnv simulated("TIDEWELL_SIMULATED_MACHINE");
    EXPECT_EQ(folder.Path(), platform::RuntimeFolder());
    EXPECT_EQ(folder.Path(), InstanceLock::DefaultFolder());
    {
        testsupport::TempFolder notebook;
        testsupport::ScopedEnv machine("TIDEWELL_SIMULATED_MACHINE", notebook.Path());
        EXPECT_EQ(notebook.Path(), InstanceLock::DefaultFolder());
    }
    // A folder others may enter is not used.
    ASSERT_EQ(0, ::chmod(folder.Path().fn_str(), 0755));
    const wxString fallback = platform::RuntimeFolder();
    EXPECT_NE(folder.Path(), fallback);
    EXPECT_EQ(wxString::Format("/tmp/tidewell-%lu", static_cast<unsigned long>(::geteuid())), fallback);
}

// Programs that the holder starts (a workload script that outlives its
// runner) do not keep its lock.
TEST_F(InstanceLockTest, TheLockIsNotInheritedByProgramsTheHolderStarts)
{
    auto holder = std::make_unique<InstanceLock>();
    ASSERT_EQ(InstanceLock::Outcome::Taken, holder->Take(folder.Path(), kName));
    // The program says that it runs, and then runs on in another program
    // that it turns into. posix_spawn alone would not do: it returns as soon
    // as the kernel has given the program its memory, a moment before the
    // kernel closes the descriptors that close on exec.
    std::string said;
    const pid_t started = testsupport::SpawnForFirstLine({"sh", "-c", "echo running; exec sleep 60"}, said);
    ASSERT_GT(started, 0);

    holder.reset();
    InstanceLock next;
    EXPECT_EQ("running", said);
    EXPECT_EQ(InstanceLock::Outcome::Taken, next.Take(folder.Path(), kName));
    ::kill(started, SIGKILL);
    ::waitpid(started, nullptr, 0);
}

// A folder of exactly `mode`, whatever the umask.
void MakeFolder(const wxString& path, mode_t mode)
{
    ASSERT_EQ(0, ::mkdir(path.fn_str(), 0700));
    ASSERT_EQ(0, ::chmod(path.fn_str(), mode));
}

// The fallback runtime folder lies in /tmp, where anyone may have made it
// first: it is used only when it is this user's and no one else may enter
// it.
TEST_F(InstanceLockTest, TheFallbackRuntimeFolderIsUsedOnlyWhenItIsTheUsersPrivateFolder)
{
    const wxString name = wxString::Format("tidewell-%lu", static_cast<unsigned long>(::geteuid()));
    const struct {
        const char* what;
        std::function<void(const wxString& path)> make;
        bool used;
    } cases[] = {
        {"missing", [](const wxString&) {}, true},
        {"private", [](const wxString& path) { ::mkdir(path.fn_str(), 0700); }, true},
        {"open to others", [](const wxString& path) { MakeFolder(path, 0755); }, false},
        {"open to its group", [](const wxString& path) { MakeFolder(path, 0710); }, false},
        {"a link to a private folder",
         [](const wxString& path) {
             ::mkdir((path + ".real").fn_str(), 0700);
             ::symlink((path + ".real").fn_str(), path.fn_str());
         },
         false},
        {"a file", [](const wxString& path) { ::close(::open(path.fn_str(), O_CREAT | O_WRONLY, 0700)); }, false},
    };
    for (const auto& c : cases) {
        testsupport::TempFolder parent;
        const wxString path = parent.File(name);
        c.make(path);
        testsupport::LogCapture log;
        EXPECT_EQ(platform::PrivateFolderIn(parent.Path()), c.used ? path : wxString()) << c.what;
        struct stat info {};
        if (c.used) {
            ASSERT_EQ(0, ::lstat(path.fn_str(), &info)) << c.what;
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.what;
            EXPECT_EQ(0700u, info.st_mode & 0777) << c.what;
        } else {
            EXPECT_TRUE(log.Contains("The runtime folder " + path + " is not this user's private folder"))
                << c.what << ": " << log.All();
        }
    }
}

// Root makes the files and folders of another user.
TEST_F(InstanceLockTest, ALockFileOrRuntimeFolderOfAnotherUserIsNeverUsed)
{
    const uid_t other = 54321;
    const wxString lock = folder.Write(kName, "1\n");
    testsupport::TempFolder parent;
    const wxString runtime = parent.File(wxString::Format("tidewell-%lu", static_cast<unsigned long>(::geteuid())));
    ASSERT_EQ(0, ::mkdir(runtime.fn_str(), 0700));
    if (::chown(lock.fn_str(), other, other) != 0 || ::chown(runtime.fn_str(), other, other) != 0)
        GTEST_SKIP() << "only root gives files to another user";

    InstanceLock taken;
    EXPECT_EQ(InstanceLock::Outcome::Unusable, taken.Take(folder.Path(), kName));
    EXPECT_TRUE(taken.Error().Contains("is not a file of this user")) << taken.Error();
    EXPECT_EQ("1\n", testsupport::TempFolder::Read(lock));

    testsupport::LogCapture log;
    EXPECT_EQ(platform::PrivateFolderIn(parent.Path()), wxString());
    EXPECT_TRUE(log.Contains("is not this user's private folder")) << log.All();
}

}  // namespace
