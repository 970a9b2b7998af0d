// The helper's requests and its removal as root's code does them, each run
// confined (PrivateMounts.h): the machine stays read-only to it but for the
// test's own folder, where the files it changes lie.
#include "privileged/Operations.h"
#include "privileged/Remove.h"
#include "privileged/System.h"
#include "privileged/UpdateTimers.h"

#include "tests/privileged/PrivateMounts.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using privileged::Machine;
using privileged::Operation;
using privileged::Request;
using testsupport::TempFolder;

namespace {

std::string Read(const wxString& path)
{
    return TempFolder::Read(path).utf8_string();
}

// What a step of the helper gave.
struct Outcome {
    bool done = false;
    std::string error;
    std::string said;  // on standard output
};

std::function<std::string()> Reporting(const std::function<bool(std::string& error)>& step)
{
    return [step] {
        std::string error;
        const bool done = step(error);
        return (done ? "1" : "0") + error;
    };
}

Outcome Ending(testsupport::Confined& run)
{
    Outcome outcome;
    std::string result;
    if (!run.Finish(result, outcome.said)) {
        ADD_FAILURE() << result;
        return outcome;
    }
    outcome.done = result.compare(0, 1, "1") == 0;
    outcome.error = result.substr(1);
    return outcome;
}

// Runs `step` confined, with only `folder` writable.
Outcome Confine(const TempFolder& folder, const std::function<bool(std::string& error)>& step)
{
    testsupport::Confined run({folder.Path().utf8_string()}, Reporting(step));
    return Ending(run);
}

Outcome Perform(const TempFolder& folder, const Machine& machine, Operation operation, long number = 0)
{
    Request request;
    request.operation = operation;
    request.number = number;
    return Confine(folder, [&](std::string& error) { return privileged::Perform(request, machine, error); });
}

// systemd as the helper sees it: each timer is a file of units/ holding
// "enabled" and "active" as it is; a missing file is a timer the machine
// lacks, a file fail-<timer> makes changing that timer fail, and a file
// jam-<timer> makes the record of paused timers impossible to replace once
// that timer is changed, as a full disk would. logind is told to read its
// configuration again.
struct FakeSystemd {
    TempFolder folder;
    Machine machine;

    FakeSystemd()
    {
        const wxString script = folder.Write(
            "systemctl",
            "#!/bin/sh\n"
            "dir='" + folder.Path() + "'\n"
            "echo \"$*\" >>\"$dir/calls.log\"\n"
            "[ \"$1\" = kill ] && exit 0\n"
            "[ \"$1\" = --no-ask-password ] || exit 9\n"
            "shift\n"
            "[ \"$1\" = --quiet ] && shift\n"
            "verb=$1; shift\n"
            "[ \"$1\" = --now ] && shift\n"
            "unit=$dir/units/${3:-$1}\n"
            "case $verb in\n"
            "show) [ -f \"$unit\" ] && echo loaded || echo not-found ;;\n"
            "is-enabled) grep -qw enabled \"$unit\" ;;\n"
            "is-active) grep -qw active \"$unit\" ;;\n"
            "*) [ -f \"$dir/fail-${unit##*/}\" ] && exit 1\n"
            "   case $verb in disable) : >\"$unit\" ;; enable) echo enabled active >\"$unit\" ;;\n"
            "   start) echo active >\"$unit\" ;; *) exit 9 ;; esac\n"
            "   if [ -f \"$dir/jam-${unit##*/}\" ]; then mkdir -p \"$dir/state/paused-timers.new\"; fi ;;\n"
            "esac\n");
        chmod(script.utf8_string().c_str(), 0755);
        machine.systemctl = script.utf8_string();
        machine.stateFolder = folder.File("state").utf8_string();
    }
    // The setup's files and logind's drop-in as files of its folder, so that
    // a removal touches nothing else.
    privileged::SetupPaths Removal()
    {
        privileged::SetupPaths paths;
        paths.helper = folder.File("libexec/tidewell-privileged").utf8_string();
        paths.action = folder.File("action.policy").utf8_string();
        paths.rule = folder.File("50-rule.rules").utf8_string();
        machine.logindDropIn = folder.File("logind.conf.d/90-tidewell-idle.conf").utf8_string();
        return paths;
    }
    void Timer(const char* name, const char* state) const { folder.Write(wxString("units/") + name, state); }
    std::string State(const char* name) const { return Read(folder.File(wxString("units/") + name)); }
    std::string Noted() const { return Read(folder.File("state/paused-timers")); }

    // Runs `operation` and returns what it printed.
    std::string Run(Operation operation, bool succeeds, std::string* error = nullptr) const
    {
        const Outcome outcome = Perform(folder, machine, operation);
        EXPECT_EQ(succeeds, outcome.done) << outcome.error;
        if (error != nullptr)
            *error = outcome.error;
        return outcome.said;
    }

    // Runs remove with what it prints in `said`.
    bool Remove(const privileged::SetupPaths& paths, std::string& said, std::string& error) const
    {
        const Outcome outcome = Confine(folder, [&](std::string& why) {
            privileged::Leftovers left;
            return privileged::RemoveSetup(paths, machine, left, why);
        });
        said = outcome.said;
        error = outcome.error;
        return outcome.done;
    }
};

// The kernel's wake alarm as a plain file of `folder`: what is written is
// what is read back. Each write is noted (in a file: the helper's steps run
// in a child process); from write number `refusedFrom` (counted from 0) on,
// the kernel refuses them, and with `keepsNothing` it takes them and reads
// back nothing, as a clock without an alarm does.
struct FakeAlarm {
    size_t refusedFrom = std::numeric_limits<size_t>::max();
    bool keepsNothing = false;
    std::string path;
    std::string log;

    FakeAlarm(const TempFolder& folder, Machine& machine)
        : path(folder.Write("wakealarm", "").utf8_string()), log(folder.File("wakealarm.writes").utf8_string())
    {
        machine.wakeAlarm = path;
        machine.write = [this](const std::string& file, const std::string& text, std::string& error) {
            const size_t before = Written().size();
            std::ofstream(log, std::ios::app) << text << "\n";
            if (before >= refusedFrom) {
                error = "cannot write " + file + ": Device or resource busy";
                return false;
            }
            return privileged::WriteFile(file, keepsNothing ? "" : text, error);
        };
    }
    std::vector<std::string> Written() const
    {
        std::vector<std::string> written;
        std::istringstream lines(TempFolder::ReadBytes(log));
        for (std::string line; std::getline(lines, line);)
            written.push_back(line);
        return written;
    }
    void Forget() const { unlink(log.c_str()); }
    std::string Pending() const { return Read(path); }
};

Outcome SetWakeAlarm(const TempFolder& folder, const Machine& machine, long seconds)
{
    return Perform(folder, machine, Operation::kSetWakeAlarm, seconds);
}

// The test's own hold on the helper's notes, as another run of the helper
// holds them.
class HeldNotes {
public:
    explicit HeldNotes(const std::string& folder)
    {
        mkdir(folder.c_str(), 0700);
        held_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_TRUE(held_ >= 0 && flock(held_, LOCK_EX) == 0) << folder;
    }
    ~HeldNotes() { Release(); }
    void Release()
    {
        if (held_ < 0)
            return;
        flock(held_, LOCK_UN);
        close(held_);
        held_ = -1;
    }

private:
    int held_ = -1;
};

// Whether process `pid` waits for a lock (the kernel lists it after "->"),
// asked until it does or has ended; a generous bound ends a hang.
bool WaitsForALock(testsupport::Confined& run)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    const std::string pid = std::to_string(run.Pid());
    while (!run.Ended() && std::chrono::steady_clock::now() < bound) {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            std::istringstream words(line);
            std::string number, arrow, kind, advisory, access, holder;
            if (words >> number >> arrow >> kind >> advisory >> access >> holder && arrow == "->" && holder == pid)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Stops the calling process at each change of a mode (chmod and its kin)
// until the listener it returns lets it go on, so that what a test does
// meanwhile falls between the helper's look at a folder and its change;
// -1 when the kernel does not allow it.
int StopAtModeChanges()
{
    std::vector<sock_filter> filter = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long call : {
#ifdef __NR_chmod
             static_cast<long>(__NR_chmod),
#endif
             static_cast<long>(__NR_fchmod), static_cast<long>(__NR_fchmodat)}) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return static_cast<int>(syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
}

// A message of one byte with room for one descriptor.
struct DescriptorMessage {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};

    DescriptorMessage()
    {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;
};

bool SendDescriptor(int socket, int descriptor)
{
    DescriptorMessage sent;
    cmsghdr* header = CMSG_FIRSTHDR(&sent.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    return sendmsg(socket, &sent.message, 0) == 1;
}

// The descriptor sent on `socket`; -1 when the other end closed without one.
int ReceivedDescriptor(int socket)
{
    DescriptorMessage received;
    if (recvmsg(socket, &received.message, MSG_CMSG_CLOEXEC) != 1)
        return -1;
    const cmsghdr* header = CMSG_FIRSTHDR(&received.message);
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS)
        return -1;
    int descriptor = -1;
    std::memcpy(&descriptor, CMSG_DATA(header), sizeof(int));
    return descriptor;
}

// Lets each mode change stopped by `listener` go on, doing `first` before
// the first of them does; a generous bound ends a hang.
void LetModeChangesGo(int listener, testsupport::Confined& run, const std::function<void()>& first)
{
    bool done = false;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!run.Ended() && std::chrono::steady_clock::now() < bound) {
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0 || (ready.revents & POLLIN) == 0)
            continue;
        seccomp_notif stopped{};
        if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &stopped) != 0)
            continue;
        if (!done)
            first();
        done = true;
        seccomp_notif_resp goOn{};
        goOn.id = stopped.id;
        goOn.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &goOn);
    }
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 01000000;
}

class PrivilegedOperationsTest : public testsupport::ConfinedTest {};

}  // namespace

TEST_F(PrivilegedOperationsTest, AProgramCountsAsDoneOnlyWhenItEndsWithZero)
{
    struct Case {
        std::vector<std::string> argv;
        bool done;
        const char* said;
    };
    const Case cases[] = {
        {{"/bin/true"}, true, ""},
        {{"/bin/false"}, false, "/bin/false ended with 1"},
        {{"/bin/sh", "-c", "exit 5"}, false, "/bin/sh ended with 5"},
        {{"/bin/sh", "-c", "kill -9 $$"}, false, "was ended by a signal"},
        {{"/nonexistent/program"}, false, "cannot start /nonexistent/program"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(c.done, privileged::RunProgram(c.argv, error)) << c.argv.back();
        EXPECT_NE(std::string::npos, error.find(c.said)) << c.argv.back() << ": " << error;
    }
    std::string output;
    std::string error;
    EXPECT_EQ(3, privileged::RunProgramFor({"/bin/sh", "-c", "echo answer; exit 3"}, &output, error));
    EXPECT_EQ("answer\n", output);
}

TEST_F(PrivilegedOperationsTest, TheWakeAlarmIsClearedBeforeANewOneIsSet)
{
    // The kernel refuses a new alarm while one is set, so that a second
    // sleep of a run would never wake without the clearing.
    TempFolder folder;
    Machine machine;
    machine.stateFolder = folder.File("state").utf8_string();
    FakeAlarm alarm(folder, machine);
    const Outcome set = SetWakeAlarm(folder, machine, 120);
    ASSERT_TRUE(set.done) << set.error;
    EXPECT_EQ((std::vector<std::string>{"0", "+120"}), alarm.Written());

    alarm.Forget();
    const Outcome cleared = Perform(folder, machine, Operation::kClearWakeAlarm);
    ASSERT_TRUE(cleared.done) << cleared.error;
    EXPECT_EQ((std::vector<std::string>{"0"}), alarm.Written());
    EXPECT_FALSE(wxDirExists(folder.File("state")));  // nothing of the helper's left to clear
}

TEST_F(PrivilegedOperationsTest, AWakeAlarmTheHelperCannotTellAsItsOwnIsClearedAgain)
{
    // Left set, it would wake the machine, and remove would take it for
    // another program's and keep it.
    struct Case {
        const char* what;
        bool keepsNothing;
        bool noteBarred;    // a folder stands where the note goes
        size_t refusedFrom;  // writes refused from this one on
        const char* said;
        std::vector<std::string> written;
    };
    const size_t never = std::numeric_limits<size_t>::max();
    const Case cases[] = {
        {"not read back", true, false, never, "the wake alarm cannot be read back from ", {"0", "+120", "0"}},
        {"not noted", false, true, never, "the wake alarm cannot be noted: ", {"0", "+120", "0"}},
        {"not noted, nor cleared", false, true, 2, "; it stays set, as it cannot be cleared either: cannot write ",
         {"0", "+120", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        Machine machine;
        machine.stateFolder = folder.File("state").utf8_string();
        if (c.noteBarred) {
            ASSERT_TRUE(std::filesystem::create_directories(folder.File("state/wake-alarm").utf8_string()));
        }
        FakeAlarm alarm(folder, machine);
        alarm.keepsNothing = c.keepsNothing;
        alarm.refusedFrom = c.refusedFrom;
        const Outcome set = SetWakeAlarm(folder, machine, 120);
        EXPECT_FALSE(set.done);
        EXPECT_NE(std::string::npos, set.error.find(c.said)) << set.error;
        EXPECT_EQ(c.written, alarm.Written());
        EXPECT_EQ(c.refusedFrom == never ? (c.keepsNothing ? "" : "0") : "+120", alarm.Pending());
        EXPECT_EQ(c.noteBarred, wxDirExists(folder.File("state")));
    }
}

TEST_F(PrivilegedOperationsTest, PausedUpdateTimersComeBackAsEachWas)
{
    FakeSystemd systemd;
    systemd.Timer("apt-daily.timer", "enabled active");
    systemd.Timer("apt-daily-upgrade.timer", "active");  // started, not enabled
    systemd.Timer("fwupd-refresh.timer", "");            // there, not running

    const std::string paused = systemd.Run(Operation::kPauseTimers, true);
    EXPECT_EQ("paused apt-daily.timer\npaused apt-daily-upgrade.timer\nnot running fwupd-refresh.timer\n", paused);
    EXPECT_EQ("", systemd.State("apt-daily.timer"));
    EXPECT_EQ("", systemd.State("apt-daily-upgrade.timer"));
    // A second pause finds nothing running, or a timer an upgrade started
    // again, and keeps how the first found each.
    systemd.Run(Operation::kPauseTimers, true);
    systemd.Timer("apt-daily.timer", "active");
    EXPECT_EQ("paused apt-daily.timer\nnot running apt-daily-upgrade.timer\nnot running fwupd-refresh.timer\n",
              systemd.Run(Operation::kPauseTimers, true));
    EXPECT_EQ("apt-daily.timer=enabled,active\napt-daily-upgrade.timer=active\n", systemd.Noted());

    EXPECT_EQ("resumed apt-daily.timer\nresumed apt-daily-upgrade.timer\n", systemd.Run(Operation::kResumeTimers, true));
    EXPECT_EQ("enabled active\n", systemd.State("apt-daily.timer"));
    EXPECT_EQ("active\n", systemd.State("apt-daily-upgrade.timer"));
    EXPECT_EQ("", systemd.State("fwupd-refresh.timer"));
    // Everything given back: the helper's notes are gone, folder and all.
    EXPECT_FALSE(wxDirExists(systemd.folder.File("state")));
    EXPECT_EQ("", systemd.Run(Operation::kResumeTimers, true));
}

TEST_F(PrivilegedOperationsTest, ATimerThatCannotBeChangedStaysNotedForTheWayBack)
{
    FakeSystemd systemd;
    systemd.Timer("apt-daily.timer", "enabled active");
    systemd.folder.Write("fail-apt-daily.timer", "");
    std::string error;
    systemd.Run(Operation::kPauseTimers, false, &error);
    EXPECT_NE(std::string::npos, error.find("apt-daily.timer cannot be paused")) << error;
    EXPECT_EQ("apt-daily.timer=enabled,active\n", systemd.Noted());

    // Only timers of the helper's own list are ever started from the notes;
    // one that fails holds back none of the others, and each failure is
    // named. A timer started again whose note cannot go is said started.
    systemd.folder.Write("state/paused-timers", "ssh.service=enabled,active\napt-daily.timer=enabled,active\n"
                                                "apt-daily-upgrade.timer=active\nfwupd-refresh.timer=enabled,active\n"
                                                "dnf-makecache.timer=active\n");
    systemd.Timer("apt-daily-upgrade.timer", "");
    systemd.Timer("fwupd-refresh.timer", "");
    systemd.Timer("dnf-makecache.timer", "");
    systemd.folder.Write("fail-dnf-makecache.timer", "");
    systemd.folder.Write("jam-fwupd-refresh.timer", "");
    EXPECT_EQ("resumed apt-daily-upgrade.timer\nresumed fwupd-refresh.timer\n",
              systemd.Run(Operation::kResumeTimers, false, &error));
    const std::string jammed = systemd.folder.File("state/paused-timers.new").utf8_string();
    EXPECT_EQ("apt-daily.timer cannot be started again: systemctl ended with 1; fwupd-refresh.timer runs again, but "
              "its note stays: cannot create " + jammed + ": " + std::strerror(EEXIST) +
                  "; dnf-makecache.timer cannot be started again: systemctl ended with 1",
              error);
    EXPECT_EQ("active\n", systemd.State("apt-daily-upgrade.timer"));
    EXPECT_EQ("enabled active\n", systemd.State("fwupd-refresh.timer"));
    EXPECT_EQ("apt-daily.timer=enabled,active\nfwupd-refresh.timer=enabled,active\ndnf-makecache.timer=active\n",
              systemd.Noted());
    EXPECT_EQ(std::string::npos, Read(systemd.folder.File("calls.log")).find("ssh.service"));

    for (const char* fault : {"fail-apt-daily.timer", "fail-dnf-makecache.timer", "jam-fwupd-refresh.timer"})
        wxRemoveFile(systemd.folder.File(fault));
    wxRmdir(jammed);
    EXPECT_EQ("resumed apt-daily.timer\nresumed fwupd-refresh.timer\nresumed dnf-makecache.timer\n",
              systemd.Run(Operation::kResumeTimers, true));
}

TEST_F(PrivilegedOperationsTest, AChangeOfTheNotesWaitsForTheRunThatHoldsThem)
{
    // A setup and a remove at once (or two steps of runs) each read a
    // record, change it and write it back: without a lock one loses what
    // the other noted. Here the test is the other run: it holds the notes,
    // notes a folder meanwhile, and lets go.
    struct Case {
        const char* what;
        std::function<bool(const FakeSystemd&, const privileged::SetupPaths&, std::string&)> step;
        const char* madeLeft;  // "%s": the test's folder
    };
    const Case cases[] = {
        {"a request that makes a folder",
         [](const FakeSystemd& systemd, const privileged::SetupPaths&, std::string& error) {
             Request request;
             request.operation = Operation::kLogindIdle;
             request.number = 600;
             return privileged::Perform(request, systemd.machine, error);
         },
         "%s/other=made\n%s/logind.conf.d=made\n"},
        {"remove",
         [](const FakeSystemd& systemd, const privileged::SetupPaths& paths, std::string& error) {
             privileged::Leftovers left;
             return privileged::RemoveSetup(paths, systemd.machine, left, error);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystemd systemd;
        const privileged::SetupPaths paths = systemd.Removal();
        HeldNotes held(systemd.machine.stateFolder);
        testsupport::Confined run({systemd.folder.Path().utf8_string()},
                                  Reporting([&](std::string& error) { return c.step(systemd, paths, error); }));
        ASSERT_TRUE(WaitsForALock(run)) << "the step did not wait for the notes";
        const std::string other = systemd.folder.File("other").utf8_string();
        systemd.folder.Write("state/made-folders", other + "=made\n");
        held.Release();

        const Outcome outcome = Ending(run);
        EXPECT_TRUE(outcome.done) << outcome.error;
        EXPECT_EQ(wxString::Format(c.madeLeft, systemd.folder.Path(), systemd.folder.Path()).utf8_string(),
                  Read(systemd.folder.File("state/made-folders")));
    }
}

TEST_F(PrivilegedOperationsTest, RemoveClearsOnlyTheWakeAlarmTheHelperSet)
{
    // The kernel's file as a plain one: what is written is what is read back.
    const char* const theirs = "1767225600\n";
    struct Case {
        const char* what;
        bool helperSets;
        const char* thenWritten;  // by another program; nullptr: nothing
        const char* said;         // nullptr: nothing said of an alarm
        const char* left;
    };
    const Case cases[] = {
        {"the helper's own", true, nullptr, "cleared the wake alarm it had set", "0"},
        {"another program's set since", true, theirs, "kept the pending wake alarm: another program set it", theirs},
        {"another program's, none of the helper's", false, theirs,
         "kept the pending wake alarm: another program set it", theirs},
        {"none", false, "", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystemd systemd;
        const privileged::SetupPaths paths = systemd.Removal();
        systemd.machine.wakeAlarm = systemd.folder.Write("wakealarm", "").utf8_string();
        if (c.helperSets) {
            const Outcome set = SetWakeAlarm(systemd.folder, systemd.machine, 120);
            ASSERT_TRUE(set.done) << set.error;
        }
        if (c.thenWritten != nullptr)
            systemd.folder.Write("wakealarm", c.thenWritten);

        std::string said;
        std::string error;
        EXPECT_TRUE(systemd.Remove(paths, said, error)) << error;
        if (c.said != nullptr)
            EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        else
            EXPECT_EQ(std::string::npos, said.find("wake alarm")) << said;
        EXPECT_EQ(c.left, Read(systemd.machine.wakeAlarm));
        EXPECT_FALSE(wxDirExists(systemd.folder.File("state")));
    }
}

TEST_F(PrivilegedOperationsTest, RemoveThatCannotClearTheHelpersOwnWakeAlarmSaysSoAndEndsNonZero)
{
    struct Case {
        const char* what;
        bool linkedNote;  // the note is a link to one naming the pending alarm
        const char* said;
    };
    const Case cases[] = {
        {"the kernel refuses the clearing", false, "the wake alarm it set cannot be cleared: cannot write "},
        {"its note cannot be read", true, "the wake alarm is left as it is: cannot read "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystemd systemd;
        const privileged::SetupPaths paths = systemd.Removal();
        FakeAlarm alarm(systemd.folder, systemd.machine);
        const Outcome set = SetWakeAlarm(systemd.folder, systemd.machine, 120);
        ASSERT_TRUE(set.done) << set.error;
        const std::string note = systemd.folder.File("state/wake-alarm").utf8_string();
        const std::string noted = Read(note);
        if (c.linkedNote) {
            const std::string elsewhere = systemd.folder.Write("elsewhere", noted).utf8_string();
            ASSERT_EQ(0, unlink(note.c_str()));
            ASSERT_EQ(0, symlink(elsewhere.c_str(), note.c_str()));
        }
        alarm.refusedFrom = c.linkedNote ? std::numeric_limits<size_t>::max() : alarm.Written().size();

        std::string said;
        std::string error;
        EXPECT_FALSE(systemd.Remove(paths, said, error));
        EXPECT_NE(std::string::npos, error.find(c.said)) << error;
        EXPECT_EQ(std::string::npos, said.find("wake alarm")) << said;
        // Still set and still noted, for the next attempt.
        EXPECT_EQ("+120", alarm.Pending());
        EXPECT_EQ("set=+120\n", noted);
        EXPECT_EQ(noted, Read(note));
        if (c.linkedNote)
            continue;

        // Once the kernel takes the clearing, the next remove does it.
        alarm.refusedFrom = std::numeric_limits<size_t>::max();
        EXPECT_TRUE(systemd.Remove(paths, said, error)) << error;
        EXPECT_NE(std::string::npos, said.find("cleared the wake alarm it had set")) << said;
        EXPECT_EQ("0", alarm.Pending());
        EXPECT_FALSE(wxDirExists(systemd.folder.File("state")));
    }
}

TEST_F(PrivilegedOperationsTest, RemoveSaysSoWhenANoteOfWhatToPutBackCannotBeRead)
{
    // A note that cannot be read is no note of nothing to do: what it holds
    // stays, and remove ends with the reason.
    struct Case {
        const char* note;
        const char* holds;  // "%s": the test's folder
        const char* said;
    };
    const Case cases[] = {
        {"made-folders", "%s/logind.conf.d=made\n", "the folders it made are kept: cannot read "},
        {"paused-timers", "apt-daily.timer=enabled,active\n", "the timers it paused cannot be started again: cannot read "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        FakeSystemd systemd;
        const privileged::SetupPaths paths = systemd.Removal();
        systemd.Timer("apt-daily.timer", "");
        systemd.machine.wakeAlarm = systemd.folder.Write("wakealarm", "").utf8_string();
        wxMkdir(systemd.folder.File("logind.conf.d"));
        const std::string holds = wxString::Format(c.holds, systemd.folder.Path()).utf8_string();
        const std::string elsewhere = systemd.folder.Write("elsewhere", holds).utf8_string();
        wxMkdir(systemd.folder.File("state"), 0700);
        const std::string note = systemd.folder.File(wxString("state/") + c.note).utf8_string();
        ASSERT_EQ(0, symlink(elsewhere.c_str(), note.c_str()));

        std::string said;
        std::string error;
        EXPECT_FALSE(systemd.Remove(paths, said, error));
        EXPECT_NE(std::string::npos, error.find(c.said + note + ": it is a link")) << error;
        EXPECT_TRUE(wxDirExists(systemd.folder.File("logind.conf.d")));
        EXPECT_EQ("", systemd.State("apt-daily.timer"));
        struct stat info {};
        EXPECT_EQ(0, lstat(note.c_str(), &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ(holds, Read(elsewhere));
    }
}

TEST_F(PrivilegedOperationsTest, RemoveBelievesNoNoteOfAStateFolderThatIsNoLongerSafe)
{
    // Notes put there since the setup would have remove clear another
    // program's wake alarm (a note naming it) and start timers as root.
    const char* const theirs = "1767225600\n";
    struct Case {
        const char* what;
        bool linked;  // the state folder is a link to the notes
        uid_t owner;
        mode_t mode;
        const char* said;
    };
    std::vector<Case> cases = {
        {"a link to a folder of notes", true, geteuid(), 0700, "is a link"},
        {"a folder others may write", false, geteuid(), 0777, "may be written by others than root"},
    };
    if (geteuid() == 0)
        cases.push_back({"another account's folder", false, 4242, 0700, "is not owned by root"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystemd systemd;
        const privileged::SetupPaths paths = systemd.Removal();
        systemd.Timer("apt-daily.timer", "");
        systemd.machine.wakeAlarm = systemd.folder.Write("wakealarm", theirs).utf8_string();
        const wxString name = c.linked ? "forged" : "state";
        const std::string notes = systemd.folder.File(name).utf8_string();
        systemd.folder.Write(name + "/wake-alarm", wxString("set=") + theirs);
        systemd.folder.Write(name + "/paused-timers", "apt-daily.timer=enabled,active\n");
        if (c.linked) {
            ASSERT_EQ(0, symlink(notes.c_str(), systemd.machine.stateFolder.c_str()));
        }
        ASSERT_EQ(0, chown(notes.c_str(), c.owner, c.owner));
        ASSERT_EQ(0, chmod(notes.c_str(), c.mode));

        std::string said;
        std::string error;
        EXPECT_FALSE(systemd.Remove(paths, said, error));
        const std::string why = "its notes are not read, so the update timers it paused, the wake alarm it set and "
                                "the folders it made are left as they are: the state folder " +
                                systemd.machine.stateFolder + " " + c.said;
        EXPECT_NE(std::string::npos, error.find(why)) << error;
        EXPECT_EQ(theirs, Read(systemd.machine.wakeAlarm));
        EXPECT_EQ("", systemd.State("apt-daily.timer"));
        EXPECT_EQ(wxString("set=") + theirs, Read(notes + "/wake-alarm"));
        EXPECT_EQ("apt-daily.timer=enabled,active\n", Read(notes + "/paused-timers"));
    }
}

TEST_F(PrivilegedOperationsTest, AFolderMadeForAFileIsTakenBackWhenItCannotBeNoted)
{
    // Unnoted, remove would never take it away.
    struct Case {
        const char* what;
        std::function<void(const FakeSystemd&)> make;
        std::string said;  // "%s": the test's folder
    };
    const Case cases[] = {
        // No note goes through a link in the state folder's place.
        {"the state folder has become a link",
         [](const FakeSystemd& systemd) {
             const std::string elsewhere = systemd.folder.File("elsewhere").utf8_string();
             wxMkdir(elsewhere, 0700);
             ASSERT_EQ(0, symlink(elsewhere.c_str(), systemd.machine.stateFolder.c_str()));
         },
         "the state folder %s/state is a link"},
        {"its note cannot be written",
         [](const FakeSystemd& systemd) {
             const std::string jammed = systemd.folder.File("state/made-folders.new").utf8_string();
             ASSERT_TRUE(std::filesystem::create_directories(jammed));
         },
         "cannot create %s/state/made-folders.new: " + std::string(std::strerror(EEXIST))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystemd systemd;
        systemd.Removal();
        c.make(systemd);
        const Outcome outcome = Perform(systemd.folder, systemd.machine, Operation::kLogindIdle, 600);
        EXPECT_FALSE(outcome.done);
        EXPECT_NE(std::string::npos,
                  outcome.error.find(wxString::Format(wxString::FromUTF8(c.said), systemd.folder.Path()).utf8_string()))
            << outcome.error;
        EXPECT_FALSE(wxDirExists(systemd.folder.File("logind.conf.d")));
        EXPECT_FALSE(wxFileExists(systemd.folder.File("elsewhere/made-folders")));
        EXPECT_FALSE(wxFileExists(systemd.folder.File("calls.log")));
    }
}

TEST_F(PrivilegedOperationsTest, AFolderItMadeGetsItsModeItselfNeverALinkPutInItsPlace)
{
    // A folder it made that an earlier run left narrower gets 0755 again.
    // Here a link takes the folder's place between the helper's look at
    // it and its change of the mode: where the link leads keeps its own.
    FakeSystemd systemd;
    systemd.Removal();
    const std::string made = systemd.folder.File("logind.conf.d").utf8_string();
    const std::string elsewhere = systemd.folder.File("elsewhere").utf8_string();
    for (const std::string& folder : {made, elsewhere})
        ASSERT_TRUE(mkdir(folder.c_str(), 0700) == 0 && chmod(folder.c_str(), 0700) == 0) << folder;
    systemd.folder.Write("state/made-folders", wxString::FromUTF8(made + "=made\n"));
    int pair[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair));
    testsupport::Confined run({systemd.folder.Path().utf8_string()}, Reporting([&](std::string& error) {
        const int listener = StopAtModeChanges();
        if (listener < 0 || !SendDescriptor(pair[1], listener)) {
            error = "not stopped";
            return false;
        }
        close(listener);
        Request request;
        request.operation = Operation::kLogindIdle;
        request.number = 600;
        return privileged::Perform(request, systemd.machine, error);
    }));
    close(pair[1]);
    const int listener = ReceivedDescriptor(pair[0]);
    close(pair[0]);
    if (listener < 0) {
        Ending(run);
        GTEST_SKIP() << "the kernel does not stop a process at its mode changes for another";
    }
    LetModeChangesGo(listener, run, [&] {
        rename(made.c_str(), (made + ".moved").c_str());
        symlink(elsewhere.c_str(), made.c_str());
    });
    close(listener);
    Ending(run);
    EXPECT_EQ(0700u, ModeOf(elsewhere));
    EXPECT_EQ(0755u, ModeOf(made + ".moved"));
}
