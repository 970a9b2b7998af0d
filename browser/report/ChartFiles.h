#pragma once
// The report's charts drawn into new temporary PNG files. The page refers to
// the files by path, so they stay until this object removes them: when it is
// told to (the page that used them is gone) or when it goes.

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
    wxString Save(const wxImage& image, const char* chart);

    wxArrayString files_;
};
