// The lines of the server's window: the last records, repeated refusals of
// one peer on one line, and the edits that keep the window's text in step.
#include "server/LogLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Record {
    const char* text;
    const char* foldKey;
    const char* when;
};

// Adds the records, applying each change to a text as the window applies it
// to its control; that text must always be the lines' own.
wxString Shown(LogLines& lines, const std::vector<Record>& records)
{
    wxString shown;
    for (const Record& record : records) {
        const LogLines::Change change = lines.Add(record.text, record.foldKey, record.when);
        EXPECT_LE(change.removeFrom + change.removeLength, static_cast<long>(shown.length()));
        shown.erase(change.removeFrom, change.removeLength);
        shown += change.append;
        EXPECT_EQ(lines.Text(), shown) << "after " << record.text;
    }
    return shown;
}

TEST(LogLinesTest, RepeatsOfOneKeyShareALineThatMovesToTheEndWithItsCount)
{
    const struct {
        const char* name;
        std::vector<Record> records;
        const char* shown;
    } cases[] = {
        {"records without a key stay apart, repeated or not",
         {{"[1] started", "", "1"}, {"[2] same", "", "2"}, {"[3] same", "", "3"}},
         "[1] started\n[2] same\n[3] same\n"},
        {"one peer refused again and again",
         {{"[1] started", "", "1"}, {"[2] refused A", "A", "2"}, {"[3] refused A", "A", "3"},
          {"[4] refused A", "A", "4"}},
         "[1] started\n[4] refused A (3 times since 2)\n"},
        {"two peers in turn, and a line between",
         {{"[1] refused A", "A", "t1"}, {"[2] refused B", "B", "t2"}, {"[3] accepted", "", "t3"},
          {"[4] refused A", "A", "t4"}, {"[5] refused B", "B", "t5"}, {"[6] refused A", "A", "t6"}},
         "[3] accepted\n[5] refused B (2 times since t2)\n[6] refused A (3 times since t1)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines lines(10);
        EXPECT_EQ(c.shown, Shown(lines, c.records));
    }
}

TEST(LogLinesTest, OnlyTheLastLinesAreKeptAndAFoldThatFellOffStartsAgain)
{
    LogLines lines(3);
    const wxString shown = Shown(lines, {{"[1] refused A", "A", "t1"},
                                         {"[2] refused A", "A", "t2"},
                                         {"[3] one", "", "t3"},
                                         {"[4] two", "", "t4"},
                                         {"[5] three", "", "t5"},
                                         {"[6] refused A", "A", "t6"},
                                         {"[7] refused A", "A", "t7"}});
    EXPECT_EQ("[4] two\n[5] three\n[7] refused A (2 times since t6)\n", shown);
    EXPECT_EQ(3u, lines.Count());
}

}  // namespace
