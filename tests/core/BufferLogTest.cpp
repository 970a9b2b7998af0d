/*
 * Tests the buffering log target. It formats each record as a local-time line ending in CRLF and
 * forwards the record to the target it replaced. It keeps lines in memory until the threshold is
 * reached, write-through is set or a flush is asked for, and then writes them to a file. The
 * fixture installs a log capture first, so the buffer log goes in over it and the capture sees
 * what is forwarded; a temporary folder holds the file. Tests cover the threshold line, appending,
 * a missing folder, failed writes and logging from several threads.
 */
#include "core/BufferLog.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A record info as the logging framework makes it, at a chosen local time.
wxLogRecordInfo At(int hour, int minute, int second)
{
    // tm_mon counts from zero. tm_isdst of -1 lets mktime decide on summer time. The 999
    // milliseconds added below must not show, because lines carry whole seconds.
    std::tm local = {};
    local.tm_year = 2014 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    wxLogRecordInfo info(__FILE__, __LINE__, "test", nullptr);
    info.timestampMS = static_cast<wxLongLong_t>(std::mktime(&local)) * 1000 + 999;
    return info;
}

size_t Count(wxString text, const wxString& part)
{
    // Replace returns how many occurrences it removed, so on this copy it counts them.
    return text.Replace(part, "");
}

// The previous target (a capture) and a buffer log installed over it.
class BufferLogTest : public ::testing::Test {
protected:
    // Constructing the log makes it the active target. Resetting it in TearDown puts the capture
    // back before the capture itself is destroyed.
    void Make(size_t threshold = BufferLog::kDefaultThreshold) { log = std::make_unique<BufferLog>(threshold); }
    void TearDown() override { log.reset(); }
    wxString Folder() const { return folder.Path() + "/"; }
    wxString LogFile() const { return folder.File("applog.txt"); }

    testsupport::TempFolder folder;
    testsupport::LogCapture previous;
    std::unique_ptr<BufferLog> log;
};

}  // namespace

TEST_F(BufferLogTest, LineHasLocalTimeTextAndCrLfAndThePreviousTargetGetsTheRecord)
{
    Make();
    log->LogRecord(wxLOG_Warning, "X", At(9, 5, 3));
    EXPECT_EQ("2014-03-07 09:05:03: X\r\n", log->Buffered());
    ASSERT_EQ(1u, previous.Records().size());
    EXPECT_EQ("X", previous.Records()[0].text);
    EXPECT_EQ(wxLOG_Warning, previous.Records()[0].level);
}

TEST_F(BufferLogTest, IsTheActiveTargetUntilDestroyed)
{
    Make();
    EXPECT_EQ(log.get(), wxLog::GetActiveTarget());
    // The "%d" is passed as an argument, so it must appear literally in the line, not be formatted
    // a second time.
    wxLogMessage("through the framework: %s", "%d");
    wxRegEx line("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}: through the framework: %d\r\n$");
    EXPECT_TRUE(line.Matches(log->Buffered())) << log->Buffered();
    log.reset();
    EXPECT_EQ(&previous, wxLog::GetActiveTarget());
}

TEST_F(BufferLogTest, WriteThroughWritesEveryRecordAndEmptiesTheBuffer)
{
    Make();
    // Naming the file alone writes nothing, so the next record stays in the buffer.
    log->SetFile(Folder(), "applog.txt");
    log->LogRecord(wxLOG_Message, "before", At(9, 0, 0));
    EXPECT_FALSE(wxFileName::FileExists(LogFile()));
    // Once write-through is set, the next record writes the buffered line and then itself, in that
    // order.
    log->SetWriteThrough();
    // Non-ASCII text must reach the file as UTF-8.
    log->LogRecord(wxLOG_Message, wxString::FromUTF8("Grüße"), At(9, 0, 1));
    EXPECT_EQ(wxString::FromUTF8("2014-03-07 09:00:00: before\r\n2014-03-07 09:00:01: Grüße\r\n"),
              testsupport::TempFolder::Read(LogFile()));
    EXPECT_TRUE(log->Buffered().empty());

    // Naming the file again turns write-through off.
    log->SetFile(Folder(), "applog.txt");
    log->LogRecord(wxLOG_Message, "kept", At(9, 0, 2));
    EXPECT_FALSE(log->Buffered().empty());
}

TEST_F(BufferLogTest, ReachingTheThresholdAddsTheSizeLineAndFlushes)
{
    Make(64);
    log->SetFile(Folder(), "applog.txt");
    log->LogRecord(wxLOG_Message, "first record", At(10, 0, 0));
    EXPECT_FALSE(wxFileName::FileExists(LogFile()));
    // The first line is 35 bytes, under 64. The second adds 36, making 71, which reaches the
    // threshold. A size line stamped with the last record's time is then added, and all three
    // lines are flushed.
    log->LogRecord(wxLOG_Message, "second record", At(10, 0, 1));
    EXPECT_EQ("2014-03-07 10:00:00: first record\r\n"
              "2014-03-07 10:00:01: second record\r\n"
              "2014-03-07 10:00:01: current buffer size is greater than or equal 64 bytes\r\n",
              testsupport::TempFolder::Read(LogFile()));
    EXPECT_TRUE(log->Buffered().empty());
}

TEST_F(BufferLogTest, TwoFlushesAppendToAnExistingFile)
{
    Make();
    folder.Write("applog.txt", "earlier run\r\n");
    log->LogRecord(wxLOG_Message, "a", At(11, 0, 0));
    ASSERT_TRUE(log->FlushToFile(Folder(), "applog.txt"));
    log->LogRecord(wxLOG_Message, "b", At(11, 0, 1));
    // A folder given without a trailing slash still joins correctly with the name.
    ASSERT_TRUE(log->FlushToFile(folder.Path(), "applog.txt"));  // the separator is added when missing
    EXPECT_EQ("earlier run\r\n2014-03-07 11:00:00: a\r\n2014-03-07 11:00:01: b\r\n",
              testsupport::TempFolder::Read(LogFile()));
}

TEST_F(BufferLogTest, MissingFolderKeepsTheLatestLinesWithOneWarning)
{
    Make(400);
    // This folder does not exist yet, so every flush into it fails.
    const wxString missing = folder.File("bin") + "/";
    log->SetFile(missing, "applog.txt");
    // Two hundred lines far exceed 400 bytes. With the file unreachable, the buffer drops its
    // oldest whole lines to stay within the threshold.
    for (int i = 0; i < 200; ++i)
        log->LogRecord(wxLOG_Message, wxString::Format("record %03d", i), At(12, 0, 0));

    const wxString kept = log->Buffered();
    EXPECT_LE(kept.length(), 400u);
    EXPECT_TRUE(kept.Contains("record 199\r\n"));
    EXPECT_FALSE(kept.Contains("record 000"));
    EXPECT_TRUE(kept.StartsWith("2014-03-07 12:00:00: "));  // whole lines only
    EXPECT_LE(Count(kept, "current buffer size"), 1u);
    size_t warnings = 0;
    for (const auto& record : previous.Records())
        warnings += record.level == wxLOG_Warning;
    // The failed write is reported to the previous target as one warning that names the path,
    // however many flushes fail.
    EXPECT_EQ(1u, warnings);
    EXPECT_TRUE(previous.Contains(missing + "applog.txt"));

    // Once the folder exists the kept lines reach the file, and the warning
    // may come again on the next failure.
    ASSERT_TRUE(wxFileName::Mkdir(missing));
    // The flush with no arguments reuses the file named by SetFile.
    ASSERT_TRUE(log->FlushToFile());
    EXPECT_EQ(kept, testsupport::TempFolder::Read(missing + "applog.txt"));
}

TEST_F(BufferLogTest, AFailedWriteKeepsTheBuffer)
{
    Make();
    // A folder with the file's name makes opening the file for writing fail.
    ASSERT_TRUE(wxFileName::Mkdir(LogFile()));  // a folder where the file should be
    log->LogRecord(wxLOG_Message, "precious", At(13, 0, 0));
    const wxString before = log->Buffered();
    EXPECT_FALSE(log->FlushToFile(Folder(), "applog.txt"));
    EXPECT_EQ(before, log->Buffered());
    // On Linux, /dev/full opens normally, but every write to it fails for lack of space.
    EXPECT_FALSE(log->FlushToFile("/dev/", "full"));  // a full disk
    EXPECT_EQ(before, log->Buffered());
    EXPECT_FALSE(log->FlushToFile(folder.File("none/"), "applog.txt"));
    EXPECT_EQ(before, log->Buffered());
}

TEST_F(BufferLogTest, RecordsFromManyThreadsStayWhole)
{
    Make(4096);
    log->SetFile(Folder(), "applog.txt");
    const wxLogRecordInfo info = At(14, 0, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads log 500 records each through one log. At about 40 bytes a line, the
        // 4096-byte threshold is crossed many times, so flushes happen while other threads are
        // still logging.
        threads.emplace_back([this, t, &info] {
            for (int i = 0; i < 500; ++i)
                log->LogRecord(wxLOG_Message, wxString::Format("thread %d record %d", t, i), info);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(log->FlushToFile());
    const wxString text = testsupport::TempFolder::Read(LogFile());
    wxRegEx record("^2014-03-07 14:00:00: thread [0-3] record [0-9]+$");
    size_t records = 0;
    // The text is split on LF only, so each line keeps its CR, which must be present and is
    // stripped before matching. A torn or interleaved line fails the pattern.
    for (wxString line : wxSplit(text, '\n', '\0')) {
        if (line.empty() || line.Contains("current buffer size"))
            continue;
        ASSERT_TRUE(line.EndsWith("\r", &line)) << line;
        ASSERT_TRUE(record.Matches(line)) << line;
        ++records;
    }
    // All 4 × 500 records arrive whole, and none is lost across the flushes.
    EXPECT_EQ(2000u, records);
}
