// result-check: reads a result file as the programs do (schema validation
// and signature check) and prints what a finished battery run holds.
//
//   result-check <file.fdr>
//
// BENCHMARK_DIR names the installation whose schemas and keys are used.
// Exit codes: 0 a valid, complete run (no error, scenario results, battery
// readings, a battery life and an overall score); 1 anything else (said on
// standard error); 2 bad command line.

#include "controller/BatteryReadingsFile.h"
#include "controller/ResultsFile.h"
#include "core/NumberText.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

namespace {

void Print(const wxString& text)
{
    std::printf("%s\n", static_cast<const char*>(text.utf8_str()));
}

bool Require(bool condition, const char* what)
{
    if (!condition)
        std::fprintf(stderr, "result-check: %s\n", what);
    return condition;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    delete wxLog::SetActiveTarget(new wxLogStderr());
    if (argc != 2) {
        std::fprintf(stderr, "usage: result-check <file.fdr>\n");
        return 2;
    }
    const wxString path = wxString::FromUTF8(argv[1]);
    ResultsFile results;
    if (!Require(results.Read(path, true), "the file cannot be read, validated against Results.xsd or verified"))
        return 1;

    Print("Result file:   " + path + " (valid against Results.xsd, signature verified)");
    Print("Project:       " + results.GetProjectName());
    if (results.GetErrorCode() != 0)
        Print(wxString::Format("Error:         %d %s", results.GetErrorCode(), results.GetErrorMessage()));
    Print("Battery life:  " + numbertext::Fixed(results.GetBatteryLife(), 0) + " minutes");
    for (const wxString& name : results.GetScenarioNames()) {
        int iterations = 0;
        for (int i = 0; i < results.GetIterationItemCount(); ++i)
            iterations += results.GetResultItem(i)->GetName() == name ? 1 : 0;
        Print(wxString::Format("Scenario %s: score %s over %d iteration%s", name,
                               numbertext::Fixed(results.GetScenarioScore(name, 0), 1), iterations,
                               iterations == 1 ? "" : "s"));
    }
    Print("Overall score: " + numbertext::Fixed(results.GetOverallPerformance(), 1));
    const wxString points = results.GetBatteryPoints();
    Print(wxString::Format("Battery points: %d readings every %d s", BatteryReadingsFile::CountReadings(points),
                           results.GetBatteryInterval()));

    bool complete = Require(results.GetValid(), "the result is not marked valid");
    complete = Require(results.GetErrorCode() == 0, "the run ended with an error") && complete;
    complete = Require(results.GetIterationItemCount() > 0, "there are no scenario results") && complete;
    complete = Require(BatteryReadingsFile::CountReadings(points) > 0, "there are no battery readings") && complete;
    complete = Require(results.GetBatteryLife() >= 0.0, "there is no battery life") && complete;
    complete = Require(results.GetOverallPerformance() > 0.0, "there is no overall score") && complete;
    return complete ? 0 : 1;
}
