#pragma once
// A result of a finished run, with scores and battery readings, so that its
// report has both charts. Apart from the report's other stand-ins, so that
// the browser's window tests can save it as a result file.

#include "controller/ResultsFile.h"

#include <wx/datetime.h>

#include <memory>
#include <vector>

namespace reporttest {

// A valid run of the scenario "Office Productivity" with one score per
// iteration (the first iteration's first).
inline std::unique_ptr<ResultsFile> FinishedRun(const std::vector<double>& scores)
{
    auto results = std::make_unique<ResultsFile>();
    results->SetBenchmark("Tidewell 2014");
    results->SetVersion("1.5.3.72");
    results->SetBitness("64");
    results->SetProjectName("Lab Bench");
    results->SetCompletionDate(wxDateTime(2, wxDateTime::Jan, 2014, 19, 45, 12));
    results->SetValid(true);
    results->SetSystemConditioning(true);
    results->SetScenarioSelected("Office Productivity");
    results->SetIterationCount(static_cast<int>(scores.size()));
    results->SetBatteryLife(345.6);
    results->SetBatteryInterval(60);
    results->SetBatteryPoints("0,1.00,60,0.50,60,i,120,0.07");
    for (size_t i = 0; i < scores.size(); ++i) {
        auto item = std::make_unique<ResultItem>();
        item->SetKeyword("scenario");
        item->SetName("Office Productivity");
        item->SetIteration(static_cast<int>(i) + 1);
        item->SetScore(scores[i]);
        results->AddResultItem(std::move(item));
    }
    results->GenerateScenarioScores({});
    return results;
}

}  // namespace reporttest
