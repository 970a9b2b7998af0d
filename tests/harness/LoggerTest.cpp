// The measurement-log reader and the score, with the installation's real
// library copied into a bin folder of each test's own.
#include "harness/Logger.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class LoggerTest : public ::testing::Test {
protected:
    // Each test gets its own root with bin/libQuillbox.so copied from the build. The tests write
    // measurement.log beside that copy, where a Logger built with its path reads it.
    void SetUp() override
    {
        ASSERT_FALSE(folder_.Path().empty());
        fs::create_directories(bin_);
        fs::copy_file(fs::path(TW_PROGRAMS_DIR) / "libQuillbox.so", bin_ / "libQuillbox.so");
    }

    wxString Library() const { return (bin_ / "libQuillbox.so").string(); }
    fs::path LogFile() const { return bin_ / "measurement.log"; }

    void WriteLog(const std::vector<std::string>& lines)
    {
        std::ofstream out(LogFile(), std::ios::trunc);
        for (const std::string& line : lines)
            out << line << "\n";
    }

    testsupport::TempFolder folder_;
    // These initialise in declaration order, so root_ and bin_ can use folder_.
    const fs::path root_ = folder_.FsPath();
    const fs::path bin_ = root_ / "bin";
    // Both variables are wrapped for every test, and only the tests that need them call Set.
    testsupport::ScopedEnv logEnv_{"TIDEWELL_MEASUREMENT_LOG"};
    testsupport::ScopedEnv benchmarkDir_{"BENCHMARK_DIR"};
};

// calibration, expected and lenient are passed to GenerateScore; score is the expected result,
// with -1 for a rejected log.
struct ScoreCase {
    const char* name;
    std::vector<std::string> records;
    int calibration;
    int expected;
    bool lenient;
    double score;
};

// Builds a record of kind, time, name, id and runtime: Measure(2, "250") gives
// "MEASURE,2014-05-01T12:00:00Z,op2,2,250".
std::string Measure(int opid, const std::string& runtime)
{
    return "MEASURE,2014-05-01T12:00:00Z,op" + std::to_string(opid) + "," + std::to_string(opid) + "," + runtime;
}

TEST_F(LoggerTest, ScoresRecordSets)
{
    // The cases fit calibration × 1000 ÷ total runtime, rounded half up at the third decimal: 1000
    // × 1000 / 500 = 2000, 1000 / 3 = 333.333, 2000 / 3 = 666.667, 6e8 × 1000 / 6e9 = 100. A
    // duplicate id fails when strict, and when lenient the later runtime counts. Bad, zero or
    // negative runtimes fail either way. Too few records fail only when strict, and an expected
    // count of 0 takes any number of records.
    const std::vector<ScoreCase> cases = {
        {"two operations", {Measure(1, "250"), Measure(2, "250")}, 1000, 2, false, 2000.0},
        {"small calibration rounds half up", {Measure(1, "250"), Measure(2, "250")}, 1, 2, false, 2.0},
        {"three decimals", {Measure(1, "3")}, 1, 1, false, 333.333},
        {"the third decimal rounds half up", {Measure(1, "3")}, 2, 1, false, 666.667},
        {"other kinds are ignored",
         {"ERROR,t,script,5,failed", Measure(1, "500"), "MEASUREMENT,t,x,2,1", "START,t"}, 1000, 1, false, 2000.0},
        {"duplicate id, strict", {Measure(7, "100"), Measure(7, "400")}, 1000, 1, false, -1.0},
        {"duplicate id, lenient: the later runtime counts", {Measure(7, "100"), Measure(7, "400")}, 1000, 1, true,
         2500.0},
        {"runtime with letters, strict", {Measure(1, "12abc")}, 1000, 1, false, -1.0},
        {"runtime with letters, lenient", {Measure(1, "12abc")}, 1000, 1, true, -1.0},
        {"id that is no number", {"MEASURE,t,op,x1,100"}, 1000, 1, true, -1.0},
        {"missing runtime", {"MEASURE,t,op,1"}, 1000, 1, true, -1.0},
        {"empty runtime", {"MEASURE,t,op,1,"}, 1000, 1, true, -1.0},
        {"missing operation, strict", {Measure(1, "100")}, 1000, 2, false, -1.0},
        {"missing operation, lenient", {Measure(1, "100")}, 1000, 2, true, 10000.0},
        {"expected 0 takes any number", {Measure(1, "100"), Measure(2, "100")}, 1000, 0, false, 5000.0},
        {"no records, strict", {}, 1000, 5, false, -1.0},
        {"no records, lenient", {}, 1000, 5, true, 0.0},
        {"no records expected", {"ERROR,t,script,5,failed"}, 1000, 0, false, 0.0},
        {"all runtimes 0", {Measure(1, "0"), Measure(2, "0")}, 1000, 2, true, -1.0},
        {"negative runtime", {Measure(1, "600"), Measure(2, "-100")}, 1000, 2, true, -1.0},
        {"runtimes beyond 32 bits in sum",
         {Measure(1, "2000000000"), Measure(2, "2000000000"), Measure(3, "2000000000")}, 600000000, 3, false, 100.0},
        {"score beyond 32 bits", {Measure(1, "1")}, 2000000000, 1, false, 2000000000000.0},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // WriteLog truncates the file, so each case's fresh Logger sees only that case's records.
        WriteLog(c.records);
        Logger logger(Library());
        EXPECT_DOUBLE_EQ(logger.GenerateScore(c.calibration, c.expected, c.lenient), c.score);
    }
}

TEST_F(LoggerTest, FiltersRecordsByTheirExactKind)
{
    // The kind must match the whole first field: "ERRORS" and ",ERROR" are left out, while a bare
    // "ERROR" is kept. An empty kind returns all six lines.
    WriteLog({"ERROR,t,a,1,first", "ERRORS,t,b,2,not an error", ",ERROR", "ERROR", Measure(1, "10"),
              "ERROR,t,c,3,last"});
    Logger logger(Library());
    ASSERT_TRUE(logger.IsLoaded());

    const wxArrayString errors = logger.GetLogArray("ERROR");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "ERROR,t,a,1,first");
    EXPECT_EQ(errors[1], "ERROR");
    EXPECT_EQ(errors[2], "ERROR,t,c,3,last");
    EXPECT_EQ(logger.GetLogArray(wxString()).size(), 6u);
}

TEST_F(LoggerTest, ReadsTextThatIsNotUtf8ByteForByte)
{
    // The lone byte \xe9 is not valid UTF-8 and comes back as the character with that byte's
    // value, while the valid UTF-8 line decodes as usual.
    WriteLog({"ERROR,t,caf\xe9,1,bad", "ERROR,t,na\xc3\xafve,2,good"});
    Logger logger(Library());
    const wxArrayString errors = logger.GetLogArray("ERROR");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], wxString::FromUTF8("ERROR,t,caf\xc3\xa9,1,bad"));
    EXPECT_EQ(errors[1], wxString::FromUTF8("ERROR,t,na\xc3\xafve,2,good"));
}

TEST_F(LoggerTest, SeesRecordsWrittenAfterItWasLoaded)
{
    Logger logger(Library());
    // Loading succeeds before the log exists, and records written later are read when scoring:
    // 1000 × 1000 / 400 = 2500.
    EXPECT_TRUE(logger.IsLoaded()) << "a log not yet written holds no records";
    EXPECT_TRUE(logger.GetLogArray(wxString()).empty());

    WriteLog({Measure(1, "400")});
    EXPECT_EQ(logger.GenerateScore(1000, 1, false), 2500.0);
}

TEST_F(LoggerTest, ReadsWhatTheWriterWrites)
{
    // The writer finds its log through TIDEWELL_MEASUREMENT_LOG, pointed at the file beside the
    // library copy.
    logEnv_.Set(LogFile().string());
    const wxString writer = wxString(TW_PROGRAMS_DIR) + "/quillbox-log";
    const std::vector<std::vector<const char*>> commands = {
        {"measure", "open document", "1", "250"},
        {"measure", "save document", "2", "250"},
        {"error", "save", "17", "disk", "full,", "giving", "up"},
    };
    // The command is copied in each round so that the writer's path can go in front and a null can
    // end the argument list wxExecute takes; the writer must exit with 0.
    for (std::vector<const char*> command : commands) {
        command.insert(command.begin(), writer.c_str());
        command.push_back(nullptr);
        ASSERT_EQ(wxExecute(const_cast<char**>(command.data()), wxEXEC_SYNC), 0);
    }

    Logger logger(Library());
    EXPECT_EQ(logger.GenerateScore(1000, 2, false), 2000.0);
    const wxArrayString errors = logger.GetLogArray("ERROR");
    ASSERT_EQ(errors.size(), 1u);
    const wxArrayString fields = wxSplit(errors[0], ',', '\0');
    ASSERT_EQ(fields.size(), 5u);
    // The writer's record still splits into five fields, and "full," comes back as "full;", so a
    // comma in the text does not add a field.
    EXPECT_EQ(fields[2] + " (" + fields[3] + ") " + fields[4], "save (17) disk full; giving up");
}

TEST_F(LoggerTest, LoadsTheInstalledLibraryFromBenchmarkDir)
{
    WriteLog({Measure(1, "250")});
    // With BENCHMARK_DIR at the temp root, the installed path is root/bin/libQuillbox.so, which
    // the default constructor loads.
    benchmarkDir_.Set(root_.string());
    EXPECT_EQ(Logger::InstalledLibraryPath(), Library());
    Logger logger;
    EXPECT_EQ(logger.GetLogArray("MEASURE").size(), 1u);
}

TEST_F(LoggerTest, AnUnusableLibraryGivesNoRecords)
{
    struct Unusable {
        const char* name;
        wxString library;
    };
    // A directory where the log should be makes the log unreadable; in the last case the library
    // itself is fine, so this alone makes it unusable.
    fs::create_directory(LogFile());  // a log that cannot be read
    const std::vector<Unusable> cases = {
        {"missing library", (bin_ / "libMissing.so").string()},
        {"relative path", "bin/libQuillbox.so"},
        {"unset installation folder", "%BENCHMARK_DIR%/bin/libQuillbox.so"},
        {"unreadable log", Library()},
    };
    for (const Unusable& c : cases) {
        SCOPED_TRACE(c.name);
        Logger logger(c.library);
        EXPECT_FALSE(logger.IsLoaded());
        EXPECT_TRUE(logger.GetLogArray(wxString()).empty());
        // An unusable library scores like an empty log: -1 when strict and 0 when lenient.
        EXPECT_EQ(logger.GenerateScore(1000, 5, false), -1.0);
        EXPECT_EQ(logger.GenerateScore(1000, 5, true), 0.0);
    }
}

}  // namespace
