#pragma once
// The report's charts as PNG files of the toolkit's memory file system
// ("memory:" names): a report needs no temporary folder, so a full or
// unwritable one never costs the window's page or the PDF their charts. The
// names are new for every chart made in the program, so two pages never share
// one. The page refers to the files by name, so they stay until this object
// removes them: when it is told to (the page that used them is gone) or when
// it goes.

#include "browser/report/ReportCharts.h"

#include <wx/image.h>

class ChartFiles : public ReportCharts {
public:
    ChartFiles() = default;
    ~ChartFiles() override;
    ChartFiles(const ChartFiles&) = delete;
    ChartFiles& operator=(const ChartFiles&) = delete;

    wxString BuildBatteryChart(const ResultsFile& results, const wxColour& background) override;
    wxString BuildScoreChart(const wxArrayString& labels, const std::vector<double>& values, int width, int height,
                             int categoryMargin) override;

    // Removes every file made so far.
    void RemoveFiles();

private:
    wxString Add(const wxImage& image, const char* chart);

    // Names inside the memory file system, without "memory:".
    wxArrayString files_;
};
