// The helper's notes are read as root from its state folder: whatever else
// is put there in a note's place is refused with a reason, never waited on,
// followed or read without end.
#include "privileged/Record.h"

#include "tests/privileged/PrivateMounts.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using privileged::Record;
using privileged::RecordEntries;
using testsupport::TempFolder;

namespace {

// How `path` itself is: its kind and size, not those of where a link leads.
std::string Kind(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return "missing";
    return std::to_string(info.st_mode & S_IFMT) + " " + std::to_string(info.st_size);
}

// What the steps on a record gave.
struct Outcome {
    bool read = true;
    size_t entries = 0;
    std::string error;
    bool set = true;
    std::string setError;
    bool added = true;
    std::string addError;
    bool dropped = true;
};

// Reads `record`, then sets, adds and drops a key; the outcome as lines.
std::string Steps(const Record& record)
{
    RecordEntries entries;
    std::string error;
    const bool read = record.Read(entries, error);
    std::string setError;
    const bool set = record.Set("set", "1767225900", setError);
    std::string addError;
    const bool added = record.Add("/usr/local/libexec", "made", addError);
    std::string ignored;
    const bool dropped = record.Drop("set", ignored);
    return std::to_string(read) + "\n" + std::to_string(entries.size()) + "\n" + error + "\n" +
           std::to_string(set) + "\n" + setError + "\n" + std::to_string(added) + "\n" + addError + "\n" +
           std::to_string(dropped) + "\n";
}

bool ParseOutcome(const std::string& said, Outcome& outcome)
{
    std::istringstream lines(said);
    std::string read, entries, set, added, dropped;
    if (!std::getline(lines, read) || !std::getline(lines, entries) || !std::getline(lines, outcome.error) ||
        !std::getline(lines, set) || !std::getline(lines, outcome.setError) || !std::getline(lines, added) ||
        !std::getline(lines, outcome.addError) || !std::getline(lines, dropped))
        return false;
    outcome.read = read == "1";
    outcome.entries = std::stoul(entries);
    outcome.set = set == "1";
    outcome.added = added == "1";
    outcome.dropped = dropped == "1";
    return true;
}

// Room for this process and a record many times over, not for a read
// without end; and no core file of the process it ends.
void LittleMemory()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    const rlim_t room = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
    const rlimit memory{room, room};
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_CORE, &noCore);
}

// The steps on `record` in a child process, confined (PrivateMounts.h) with
// only `folder` writable: what waits there is ended after a generous bound,
// and what reads without end runs out of the little memory it is given, so
// that either fails the test instead of holding it or the machine. A child
// that did not finish counts as having read the record.
Outcome InAChild(const TempFolder& folder, const Record& record)
{
    testsupport::Confined run({folder.Path().utf8_string()}, [&record] {
        LittleMemory();
        return Steps(record);
    });
    std::string said;
    std::string ignored;
    Outcome outcome;
    if (!run.Finish(said, ignored))
        ADD_FAILURE() << said;
    else if (!ParseOutcome(said, outcome))
        ADD_FAILURE() << "the steps said: " << said;
    return outcome;
}

class PrivilegedRecordTest : public testsupport::ConfinedTest {};

}  // namespace

TEST_F(PrivilegedRecordTest, WhatIsNotAPlainNoteOfARecordsSizeIsRefusedAndKept)
{
    TempFolder folder;
    const std::string state = folder.File("state").utf8_string();
    const std::string note = state + "/wake-alarm";
    const std::string elsewhere = folder.Write("elsewhere", "set=1767225600\n").utf8_string();
    std::string large;
    while (large.size() <= 1024 * 1024)
        large += "folder=made\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;
    };
    const Case cases[] = {
        {"a link to a note elsewhere", [&] { ASSERT_EQ(0, symlink(elsewhere.c_str(), note.c_str())); },
         "it is a link, which is not followed"},
        {"a link to an endless device", [&] { ASSERT_EQ(0, symlink("/dev/zero", note.c_str())); },
         "it is a link, which is not followed"},
        {"a FIFO", [&] { ASSERT_EQ(0, mkfifo(note.c_str(), 0600)); }, "it is not a plain file"},
        {"a file far larger than a record", [&] { ASSERT_TRUE(TempFolder::WriteBytes(note, large)); },
         "it is larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, mkdir(state.c_str(), 0700));
        c.make();
        const std::string before = Kind(note);
        const Outcome outcome = InAChild(folder, Record(state, "wake-alarm"));
        EXPECT_FALSE(outcome.read);
        EXPECT_EQ(0u, outcome.entries);
        EXPECT_EQ("cannot read " + note + ": " + c.said, outcome.error);
        // A change reads the record first: it fails the same way and leaves
        // what is there as it was.
        EXPECT_FALSE(outcome.set);
        EXPECT_EQ(outcome.error, outcome.setError);
        EXPECT_FALSE(outcome.added);
        EXPECT_EQ(outcome.error, outcome.addError);
        EXPECT_FALSE(outcome.dropped);
        EXPECT_EQ(before, Kind(note));
        EXPECT_EQ("set=1767225600\n", TempFolder::ReadBytes(elsewhere));
        unlink(note.c_str());
        rmdir(state.c_str());
    }
}

TEST_F(PrivilegedRecordTest, NoNoteIsReadFromOrWrittenToAStateFolderThatIsNotRootsAlone)
{
    // Checked at each read and change: a link put in the folder's place
    // after the setup would take the notes elsewhere (into /etc/cron.d, as
    // root), or bring in notes that anyone wrote.
    TempFolder folder;
    const std::string state = folder.File("state").utf8_string();
    const std::string elsewhere = folder.File("elsewhere").utf8_string();
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;
    };
    const auto mode = [&](mode_t bits) {
        return [&, bits] {
            ASSERT_EQ(0, mkdir(state.c_str(), 0700));
            ASSERT_EQ(0, chmod(state.c_str(), bits));
        };
    };
    std::vector<Case> cases = {
        {"a link to another folder", [&] { ASSERT_EQ(0, symlink(elsewhere.c_str(), state.c_str())); }, "is a link"},
        {"a folder its group may write", mode(0770), "may be written by others than root"},
        {"a folder anyone may write", mode(0703), "may be written by others than root"},
    };
    if (geteuid() == 0) {
        cases.push_back({"a user's folder",
                         [&] {
                             ASSERT_EQ(0, mkdir(state.c_str(), 0700));
                             ASSERT_EQ(0, chown(state.c_str(), 4242, 4242));
                         },
                         "is not owned by root"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));
        c.make();
        // What a note already there holds stays, too.
        const std::string note = state + "/paused-timers";
        ASSERT_TRUE(TempFolder::WriteBytes(note, "apt-daily.timer=enabled,active\n"));
        std::string said;
        std::string ignored;
        testsupport::Confined run({folder.Path().utf8_string()}, [&] {
            const Record record(state, "paused-timers");
            RecordEntries entries;
            std::string read;
            std::string added;
            std::string dropped;
            std::string made;
            const bool changed = record.Read(entries, read) || record.Add("apt-daily-upgrade.timer", "active", added) ||
                                 record.Drop("apt-daily.timer", dropped) ||
                                 Record(state, "made-folders").Add("/usr/local/libexec", "made", made);
            return std::to_string(changed) + "\n" + read + "\n" + added + "\n" + dropped + "\n" + made + "\n";
        });
        ASSERT_TRUE(run.Finish(said, ignored)) << said;
        const std::string folderSaid = "the state folder " + state + " " + c.said;
        EXPECT_EQ("0\nrefused to read " + note + ": " + folderSaid + "\nrefused to change " + note + ": " + folderSaid +
                      "\nrefused to change " + note + ": " + folderSaid + "\nrefused to change " + state +
                      "/made-folders: " + folderSaid + "\n",
                  said);
        EXPECT_EQ("apt-daily.timer=enabled,active\n", TempFolder::ReadBytes(note));
        EXPECT_EQ("missing", Kind(state + "/made-folders"));
        chmod(state.c_str(), 0700);
        std::filesystem::remove_all(elsewhere);
        std::filesystem::remove_all(state);
    }
}
