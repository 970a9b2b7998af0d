#include "privileged/Operations.h"
#include "privileged/Remove.h"
#include "privileged/System.h"
#include "privileged/UpdateTimers.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <filesystem>
#include <limits>

#include <sys/stat.h>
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

// systemd as the helper sees it: each timer is a file of units/ holding
// "enabled" and "active" as it is; a missing file is a timer the machine
// lacks, and a file fail-<timer> makes changing that timer fail.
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
            "   start) echo active >\"$unit\" ;; *) exit 9 ;; esac ;;\n"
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
        Request request;
        request.operation = operation;
        std::string why;
        testing::internal::CaptureStdout();
        const bool done = privileged::Perform(request, machine, why);
        const std::string said = testing::internal::GetCapturedStdout();  // before a failure is reported
        EXPECT_EQ(succeeds, done) << why;
        if (error != nullptr)
            *error = why;
        return said;
    }
};

// The kernel's wake alarm as a plain file of `folder`: what is written is
// what is read back. Each write is noted; from write number `refusedFrom`
// (counted from 0) on, the kernel refuses them, and with `keepsNothing` it
// takes them and reads back nothing, as a clock without an alarm does.
struct FakeAlarm {
    std::vector<std::string> written;
    size_t refusedFrom = std::numeric_limits<size_t>::max();
    bool keepsNothing = false;
    std::string path;

    FakeAlarm(const TempFolder& folder, Machine& machine) : path(folder.Write("wakealarm", "").utf8_string())
    {
        machine.wakeAlarm = path;
        machine.write = [this](const std::string& file, const std::string& text, std::string& error) {
            written.push_back(text);
            if (written.size() > refusedFrom) {
                error = "cannot write " + file + ": Device or resource busy";
                return false;
            }
            return privileged::WriteFile(file, keepsNothing ? "" : text, error);
        };
    }
    std::string Pending() const { return Read(path); }
};

// Runs remove with what it prints in `said`.
bool Remove(const privileged::SetupPaths& paths, const Machine& machine, std::string& said, std::string& error)
{
    testing::internal::CaptureStdout();
    std::string kept;
    const bool removed = privileged::RemoveSetup(paths, machine, kept, error);
    said = testing::internal::GetCapturedStdout();
    return removed;
}

bool SetWakeAlarm(const Machine& machine, long seconds, std::string& error)
{
    Request request;
    request.operation = Operation::kSetWakeAlarm;
    request.number = seconds;
    return privileged::Perform(request, machine, error);
}

}  // namespace

TEST(PrivilegedOperationsTest, AProgramCountsAsDoneOnlyWhenItEndsWithZero)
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

TEST(PrivilegedOperationsTest, TheWakeAlarmIsClearedBeforeANewOneIsSet)
{
    // The kernel refuses a new alarm while one is set, so that a second
    // sleep of a run would never wake without the clearing.
    TempFolder folder;
    Machine machine;
    machine.stateFolder = folder.File("state").utf8_string();
    FakeAlarm alarm(folder, machine);
    std::string error;
    ASSERT_TRUE(SetWakeAlarm(machine, 120, error)) << error;
    EXPECT_EQ((std::vector<std::string>{"0", "+120"}), alarm.written);

    alarm.written.clear();
    Request request;
    request.operation = Operation::kClearWakeAlarm;
    ASSERT_TRUE(privileged::Perform(request, machine, error)) << error;
    EXPECT_EQ((std::vector<std::string>{"0"}), alarm.written);
    EXPECT_FALSE(wxDirExists(folder.File("state")));  // nothing of the helper's left to clear
}

TEST(PrivilegedOperationsTest, AWakeAlarmTheHelperCannotTellAsItsOwnIsClearedAgain)
{
    // Left set, it would wake the machine, and remove would take it for
    // another program's and keep it.
    struct Case {
        const char* what;
        bool keepsNothing;
        bool noted;                 // the state folder can be made
        size_t refusedFrom;         // writes refused from this one on
        const char* said;
        std::vector<std::string> written;
    };
    const size_t never = std::numeric_limits<size_t>::max();
    const Case cases[] = {
        {"not read back", true, true, never, "the wake alarm cannot be read back from ", {"0", "+120", "0"}},
        {"not noted", false, false, never, "the wake alarm cannot be noted: ", {"0", "+120", "0"}},
        {"not noted, nor cleared", false, false, 2,
         "; it stays set, as it cannot be cleared either: cannot write ", {"0", "+120", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        Machine machine;
        // Below a plain file, no folder can be made for the note.
        machine.stateFolder = c.noted ? folder.File("state").utf8_string()
                                      : folder.Write("plain", "").utf8_string() + "/state";
        FakeAlarm alarm(folder, machine);
        alarm.keepsNothing = c.keepsNothing;
        alarm.refusedFrom = c.refusedFrom;
        std::string error;
        EXPECT_FALSE(SetWakeAlarm(machine, 120, error));
        EXPECT_NE(std::string::npos, error.find(c.said)) << error;
        EXPECT_EQ(c.written, alarm.written);
        EXPECT_EQ(c.refusedFrom == never ? (c.keepsNothing ? "" : "0") : "+120", alarm.Pending());
        EXPECT_FALSE(wxDirExists(folder.File("state")));
    }
}

TEST(PrivilegedOperationsTest, PausedUpdateTimersComeBackAsEachWas)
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

TEST(PrivilegedOperationsTest, ATimerThatCannotBeChangedStaysNotedForTheWayBack)
{
    FakeSystemd systemd;
    systemd.Timer("apt-daily.timer", "enabled active");
    systemd.folder.Write("fail-apt-daily.timer", "");
    std::string error;
    systemd.Run(Operation::kPauseTimers, false, &error);
    EXPECT_NE(std::string::npos, error.find("apt-daily.timer cannot be paused")) << error;
    EXPECT_EQ("apt-daily.timer=enabled,active\n", systemd.Noted());

    // Only timers of the helper's own list are ever started from the notes;
    // one that fails holds back none of the others.
    systemd.folder.Write("state/paused-timers", "ssh.service=enabled,active\napt-daily.timer=enabled,active\n"
                                                "apt-daily-upgrade.timer=active\n");
    systemd.Timer("apt-daily-upgrade.timer", "");
    EXPECT_EQ("resumed apt-daily-upgrade.timer\n", systemd.Run(Operation::kResumeTimers, false, &error));
    EXPECT_NE(std::string::npos, error.find("apt-daily.timer cannot be started again")) << error;
    EXPECT_EQ("active\n", systemd.State("apt-daily-upgrade.timer"));
    EXPECT_EQ("apt-daily.timer=enabled,active\n", systemd.Noted());
    EXPECT_EQ(std::string::npos, Read(systemd.folder.File("calls.log")).find("ssh.service"));

    wxRemoveFile(systemd.folder.File("fail-apt-daily.timer"));
    EXPECT_EQ("resumed apt-daily.timer\n", systemd.Run(Operation::kResumeTimers, true));
}

TEST(PrivilegedOperationsTest, RemoveClearsOnlyTheWakeAlarmTheHelperSet)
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
        std::string error;
        if (c.helperSets) {
            ASSERT_TRUE(SetWakeAlarm(systemd.machine, 120, error)) << error;
        }
        if (c.thenWritten != nullptr)
            systemd.folder.Write("wakealarm", c.thenWritten);

        std::string said;
        EXPECT_TRUE(Remove(paths, systemd.machine, said, error)) << error;
        if (c.said != nullptr)
            EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        else
            EXPECT_EQ(std::string::npos, said.find("wake alarm")) << said;
        EXPECT_EQ(c.left, Read(systemd.machine.wakeAlarm));
        EXPECT_FALSE(wxDirExists(systemd.folder.File("state")));
    }
}

TEST(PrivilegedOperationsTest, RemoveThatCannotClearTheHelpersOwnWakeAlarmSaysSoAndEndsNonZero)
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
        std::string error;
        ASSERT_TRUE(SetWakeAlarm(systemd.machine, 120, error)) << error;
        const std::string note = systemd.folder.File("state/wake-alarm").utf8_string();
        const std::string noted = Read(note);
        if (c.linkedNote) {
            const std::string elsewhere = systemd.folder.Write("elsewhere", noted).utf8_string();
            ASSERT_EQ(0, unlink(note.c_str()));
            ASSERT_EQ(0, symlink(elsewhere.c_str(), note.c_str()));
        }
        alarm.refusedFrom = c.linkedNote ? std::numeric_limits<size_t>::max() : alarm.written.size();

        std::string said;
        EXPECT_FALSE(Remove(paths, systemd.machine, said, error));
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
        EXPECT_TRUE(Remove(paths, systemd.machine, said, error)) << error;
        EXPECT_NE(std::string::npos, said.find("cleared the wake alarm it had set")) << said;
        EXPECT_EQ("0", alarm.Pending());
        EXPECT_FALSE(wxDirExists(systemd.folder.File("state")));
    }
}

TEST(PrivilegedOperationsTest, RemoveSaysSoWhenANoteOfWhatToPutBackCannotBeRead)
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
        EXPECT_FALSE(Remove(paths, systemd.machine, said, error));
        EXPECT_NE(std::string::npos, error.find(c.said + note + ": it is a link")) << error;
        EXPECT_TRUE(wxDirExists(systemd.folder.File("logind.conf.d")));
        EXPECT_EQ("", systemd.State("apt-daily.timer"));
        struct stat info {};
        EXPECT_EQ(0, lstat(note.c_str(), &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ(holds, Read(elsewhere));
    }
}

TEST(PrivilegedOperationsTest, AFolderMadeForAFileIsTakenBackWhenItCannotBeNoted)
{
    // Unnoted, remove would never take it away. Here the state folder has
    // become a link since the setup: no note goes through it.
    FakeSystemd systemd;
    systemd.Removal();
    const std::string elsewhere = systemd.folder.File("elsewhere").utf8_string();
    wxMkdir(elsewhere, 0700);
    ASSERT_EQ(0, symlink(elsewhere.c_str(), systemd.machine.stateFolder.c_str()));
    Request request;
    request.operation = Operation::kLogindIdle;
    request.number = 600;
    std::string error;
    EXPECT_FALSE(privileged::Perform(request, systemd.machine, error));
    EXPECT_NE(std::string::npos, error.find("the state folder " + systemd.machine.stateFolder + " is a link")) << error;
    EXPECT_FALSE(wxDirExists(systemd.folder.File("logind.conf.d")));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_FALSE(wxFileExists(systemd.folder.File("calls.log")));
}
