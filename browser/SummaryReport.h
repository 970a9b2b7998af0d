#pragma once
// A plain report page: the run's facts and its scores in one table. It is
// what the browser shows when it is built without the full report library,
// which also brings the comparison with the calibration system and the PDF
// export.

#include "browser/ReportBuilder.h"

class SummaryReport : public IReportBuilder {
public:
    wxString BuildReport(const ResultsFile& results, SysDesController& system, const BrowserLabels& labels,
                         double scale, bool print) override;
    // Not available: logs so and returns false.
    bool ExportPdf(const ResultsFile& results, SysDesController& system, const BrowserLabels& labels,
                   const wxString& target) override;
};
