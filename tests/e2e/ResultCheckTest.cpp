// result-check on signed result files whose battery points mix readings with
// the marks that end iterations ("<minute>,i"): the whole-run tests read its
// count of readings, which holds the readings alone, and points with marks
// but no reading are no complete run.
#include "controller/ResultsFile.h"
#include "core/Xml2Schema.h"
#include "platform/ProcessRunner.h"
#include "tests/support/Args.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace {

class ResultCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The schemas and keys of an installation, in the test's own folder.
        const wxString source = wxString(TW_SOURCE_DIR) + "/installation/Config/";
        ASSERT_TRUE(wxFileName::Mkdir(installation.File("Config/Schema"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        wxArrayString schemas;
        wxDir::GetAllFiles(source + "Schema", &schemas, "*.xsd", wxDIR_FILES);
        ASSERT_FALSE(schemas.empty());
        for (const wxString& schema : schemas)
            ASSERT_TRUE(wxCopyFile(schema, installation.File("Config/Schema/" + wxFileName(schema).GetFullName())));
        ASSERT_TRUE(wxCopyFile(source + "keys", installation.File("Config/keys")));
        Xml2Schema::FreeSearchPath();
    }
    void TearDown() override { Xml2Schema::FreeSearchPath(); }

    // A complete run's result (the sample of a finished run) with these
    // battery points, signed with the installation's keys.
    wxString Result(const wxString& points)
    {
        ResultsFile results;
        EXPECT_TRUE(results.Read(wxString(TW_SOURCE_DIR) + "/tests/installation/samples/Results/valid-complete.fdr",
                                 false));
        results.SetBatteryPoints(points);
        const wxString path = installation.File("Lab.fdr");
        EXPECT_TRUE(results.Save(path));
        return path;
    }

    // result-check's exit code (-1 when it did not end by itself) and its
    // output, standard error included.
    static int Check(const wxString& path, wxArrayString& output)
    {
        wxArrayString argv = testsupport::Args({"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>&1", TW_RESULT_CHECK});
        argv.Add(path);
        platform::ExitStatus status;
        if (platform::RunAndCapture(argv, output, status, testsupport::kHangBoundMs) != platform::RunResult::Finished)
            return -1;
        return status.exited ? status.code : -1;
    }

    testsupport::TempFolder installation;
    testsupport::ScopedEnv benchmarkDir{"BENCHMARK_DIR", installation.Path()};
};

TEST_F(ResultCheckTest, CountsTheReadingsWithoutTheIterationMarks)
{
    const struct {
        const char* points;
        int exitCode;
        std::vector<const char*> lines;
    } cases[] = {
        {"0,1.00,1,0.99,1,i,2,0.98,2,i", 0, {"Battery points: 3 readings every 60 s"}},
        {"0,1.00,1,0.99", 0, {"Battery points: 2 readings every 60 s"}},
        {"0,i,1,i", 1, {"Battery points: 0 readings every 60 s", "result-check: there are no battery readings"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        wxArrayString output;
        EXPECT_EQ(c.exitCode, Check(Result(c.points), output)) << wxJoin(output, '\n');
        for (const char* line : c.lines)
            EXPECT_NE(wxNOT_FOUND, output.Index(line)) << line << " in\n" << wxJoin(output, '\n');
    }
}

}  // namespace
