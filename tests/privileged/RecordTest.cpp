// The helper's notes are read as root from its state folder: whatever else
// is put there in a note's place is refused with a reason, never waited on,
// followed or read without end.
#include "privileged/Record.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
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

// Runs `step` on a thread of its own, so that a step that waits on a FIFO
// fails the test instead of holding it: past a generous bound the FIFO is
// opened for writing and closed again, which lets each waiting open and
// read end, until the step is done.
void WithoutWaiting(const std::function<void()>& step, const std::string& fifo)
{
    std::future<void> done = std::async(std::launch::async, step);
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
        ADD_FAILURE() << "the note was waited on";
        while (done.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout) {
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                close(writer);
        }
    }
    done.get();
}

}  // namespace

TEST(PrivilegedRecordTest, WhatIsNotAPlainNoteOfARecordsSizeIsRefusedAndKept)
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
        const Record record(state, "wake-alarm");
        bool read = true;
        bool set = true;
        bool dropped = true;
        RecordEntries entries;
        std::string error;
        std::string setError;
        WithoutWaiting(
            [&] {
                read = record.Read(entries, error);
                set = record.Set("set", "1767225900", setError);
                std::string ignored;
                dropped = record.Drop("set", ignored);
            },
            note);
        EXPECT_FALSE(read);
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ("cannot read " + note + ": " + c.said, error);
        // A change reads the record first: it fails the same way and leaves
        // what is there as it was.
        EXPECT_FALSE(set);
        EXPECT_EQ(error, setError);
        EXPECT_FALSE(dropped);
        EXPECT_EQ(before, Kind(note));
        EXPECT_EQ("set=1767225600\n", TempFolder::ReadBytes(elsewhere));
        unlink(note.c_str());
        rmdir(state.c_str());
    }
}
