// make-result: a signed result file of a finished run with a given number of
// iterations and the system description of the tests' newest report layout,
// for looking at its report and timing its PDF (bench/pdf-export).
//
//   make-result <iterations> <file.fdr>
//
// BENCHMARK_DIR names the installation whose keys sign it. Exit codes: 0
// written; 1 it cannot be written; 2 bad command line.

#include "controller/ResultsFile.h"
#include "tests/sysdesc/ReportFixtures.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    const int iterations = argc == 3 ? std::atoi(argv[1]) : 0;
    if (iterations < 1) {
        std::fprintf(stderr, "usage: make-result <iterations> <file.fdr>\n");
        return 2;
    }
    wxInitializer initializer;
    ResultsFile results;
    results.SetBenchmark("Tidewell 2014");
    results.SetVersion("1.5.3.72");
    results.SetBitness("64");
    results.SetProjectName("Lab Bench");
    results.SetCompletionDate(wxDateTime(2, wxDateTime::Jan, 2014, 19, 45, 12));
    results.SetValid(true);
    results.SetSystemConditioning(true);
    results.SetScenarioSelected("Office Productivity");
    results.SetIterationCount(iterations);
    results.SetSysInfo(sysdesctest::NewestReport());
    // One reading a minute, the charge falling from full to the threshold.
    const int minutes = iterations * 4;
    wxString points;
    for (int minute = 0; minute <= minutes; ++minute)
        points += wxString::Format("%s%d,%.2f", minute ? "," : "", minute * 60, 1.0 - 0.93 * minute / minutes);
    results.SetBatteryPoints(points);
    results.SetBatteryInterval(60);
    results.SetBatteryLife(minutes);
    for (int i = 1; i <= iterations; ++i) {
        auto item = std::make_unique<ResultItem>();
        item->SetKeyword("scenario");
        item->SetName("Office Productivity");
        item->SetIteration(i);
        item->SetScore(1000.0 + (i * 37) % 100);
        results.AddResultItem(std::move(item));
    }
    results.GenerateScenarioScores({});
    return results.Save(wxString::FromUTF8(argv[2])) ? 0 : 1;
}
