#pragma once
// The two chart images of the report page, each a PNG file whose name the
// page uses as an image source.

#include "controller/ResultsFile.h"

#include <wx/arrstr.h>
#include <wx/colour.h>

#include <vector>

class ReportCharts {
public:
    virtual ~ReportCharts() = default;
    // The battery level over the run of the result file; empty when no file
    // could be made.
    virtual wxString BuildBatteryChart(const ResultsFile& results, const wxColour& background) = 0;
    // One bar pair per label: the value beside the calibration system's.
    virtual wxString BuildScoreChart(const wxArrayString& labels, const std::vector<double>& values, int width,
                                     int height, int categoryMargin) = 0;
};
