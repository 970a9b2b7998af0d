// The measurement-log writer that the workload scripts run.
#include "ProgramRunner.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::ProgramRunner;

namespace {

// Each test gets a fresh scratch folder, and the log path inside it reaches quillbox-log through
// TIDEWELL_MEASUREMENT_LOG. Members are initialised in declaration order, so scratch_ exists
// before log_ and runner_ read its path.
class QuillboxLogTest : public ::testing::Test {
protected:
    QuillboxLogTest() : log_(scratch_.FsPath() / "measurement.log"), runner_(scratch_.FsPath(), {{"TIDEWELL_MEASUREMENT_LOG", log_.string()}}) {}

    testsupport::ProgramResult Write(const std::vector<std::string>& args)
    {
        // Runs with the default hang bound; an exit code of -1 means the writer did not finish in
        // time.
        return runner_.Run(ProgramRunner::Program("quillbox-log"), args);
    }

    testsupport::TempFolder scratch_;
    fs::path log_;
    ProgramRunner runner_;
};

TEST_F(QuillboxLogTest, WritesEachKindOfRecord)
{
    // Timestamped records carry the kind in upper case and a UTC time in the second field. The
    // tests check that field's form and then blank it so the rest can be compared exactly.
    ASSERT_EQ(Write({"measure", "open document", "12", "250"}).exitCode, 0);
    // The expected record shows the message arguments joined by a space, and the comma and line
    // break are no longer present as such, so the record stays one line of five fields.
    ASSERT_EQ(Write({"error", "save", "-17", "disk", "full,\nstopped"}).exitCode, 0);
    // An append record is written as given with no timestamp; the empty middle argument gives the
    // two adjacent commas.
    ASSERT_EQ(Write({"append", "NOTE", "", "free text"}).exitCode, 0);

    const std::vector<std::string> lines = testsupport::ReadLines(log_);
    ASSERT_EQ(lines.size(), 3u);
    using Record = std::vector<std::string>;
    Record measure = testsupport::Fields(lines[0]);
    ASSERT_EQ(measure.size(), 5u) << lines[0];
    EXPECT_TRUE(testsupport::IsUtcTime(measure[1])) << lines[0];
    measure[1].clear();
    EXPECT_EQ(measure, (Record{"MEASURE", "", "open document", "12", "250"}));
    Record error = testsupport::Fields(lines[1]);
    ASSERT_EQ(error.size(), 5u) << lines[1];
    EXPECT_TRUE(testsupport::IsUtcTime(error[1])) << lines[1];
    error[1].clear();
    EXPECT_EQ(error, (Record{"ERROR", "", "save", "-17", "disk full; stopped"}));
    EXPECT_EQ(lines[2], "NOTE,,free text");
}

TEST_F(QuillboxLogTest, RefusesBadCommandLinesAndWritesNothing)
{
    // Covers missing and surplus arguments, an unknown command, non-numeric, suffixed and negative
    // numbers, 2147483648 (one above the largest 32-bit int), and text holding a comma or a
    // newline. Append refuses a line break that error accepts.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"measure", "op", "1"},
        {"measure", "op", "x", "1"},
        {"measure", "op", "1", "12ms"},
        {"measure", "op", "-1", "1"},
        {"measure", "op", "1", "2147483648"},
        {"measure", "a,b", "1", "1"},
        {"measure", "", "1", "1"},
        {"error", "script", "1"},
        {"error", "script", "E5", "failed"},
        {"append"},
        {"append", "NOTE", "a,b"},
        {"append", "NOTE", "two\nlines"},
        {"reset", "now"},
    };
    for (const std::vector<std::string>& args : bad) {
        const testsupport::ProgramResult result = Write(args);
        // Exit 2 is the usage failure, distinct from exit 1 for a log that cannot be written.
        EXPECT_EQ(result.exitCode, 2) << args.size();
        EXPECT_NE(result.err.find("usage:"), std::string::npos);
    }
    // No refused command line may create the log file.
    EXPECT_FALSE(fs::exists(log_));
}

TEST_F(QuillboxLogTest, ResetEmptiesTheLog)
{
    // Reset on a log that does not exist yet creates it empty.
    ASSERT_EQ(Write({"reset"}).exitCode, 0);
    ASSERT_TRUE(fs::exists(log_));
    EXPECT_EQ(fs::file_size(log_), 0u);

    ASSERT_EQ(Write({"measure", "op", "1", "10"}).exitCode, 0);
    ASSERT_EQ(Write({"reset"}).exitCode, 0);
    ASSERT_EQ(Write({"measure", "op", "1", "20"}).exitCode, 0);
    const std::vector<std::string> lines = testsupport::ReadLines(log_);
    ASSERT_EQ(lines.size(), 1u);
    // Only the record written after the reset may remain, and ",1,20" is its tail.
    EXPECT_NE(lines[0].find(",1,20"), std::string::npos);
}

TEST_F(QuillboxLogTest, ReportsALogThatCannotBeWritten)
{
    // A directory at the log path makes opening it for writing fail; both writing and reset must
    // report exit 1, and the error names the path.
    fs::create_directory(log_);
    const testsupport::ProgramResult written = Write({"measure", "op", "1", "10"});
    EXPECT_EQ(written.exitCode, 1);
    EXPECT_NE(written.err.find(log_.string()), std::string::npos);
    EXPECT_EQ(Write({"reset"}).exitCode, 1);
}

TEST_F(QuillboxLogTest, WritersRunningTogetherLoseNoLines)
{
    // 8 writers over 25 rounds must leave 200 distinct writer/round pairs.
    constexpr int kWriters = 8;
    constexpr int kRounds = 25;
    // Long records make interleaved writes visible.
    const std::string padding(3000, 'x');
    for (int round = 0; round < kRounds; ++round) {
        std::vector<pid_t> writers;
        for (int writer = 0; writer < kWriters; ++writer) {
            // All 8 writers of a round start before any is waited for; each round ends before the
            // next one starts.
            writers.push_back(runner_.Start(ProgramRunner::Program("quillbox-log"),
                                            {"append", "LINE", std::to_string(writer), std::to_string(round), padding}));
        }
        for (pid_t pid : writers)
            ASSERT_EQ(runner_.Wait(pid).exitCode, 0);
    }

    std::set<std::string> seen;
    for (const std::string& line : testsupport::ReadLines(log_)) {
        const std::vector<std::string> fields = testsupport::Fields(line);
        // Four fields with intact padding show that no line was cut or merged with another.
        ASSERT_TRUE(fields.size() == 4 && fields[0] == "LINE" && fields[3] == padding) << line.substr(0, 40);
        // The insert fails on a repeated pair; together with the count check below, every pair
        // appears exactly once.
        EXPECT_TRUE(seen.insert(fields[1] + "/" + fields[2]).second) << "repeated " << line.substr(0, 12);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kWriters * kRounds));
}

}  // namespace
