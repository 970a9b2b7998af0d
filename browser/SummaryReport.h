#pragma once
// A plain report page: the run's facts and its scores in one table. It is
// what the browser shows when it is built without the full report library,
// which also brings the PDF export.

#include "browser/ReportBuilder.h"

class SummaryReport : public IReportBuilder {
public:
    wxString BuildReport(const ResultsFile& results, const BrowserLabels& labels, double scale,
                         bool print) override;
    // Not available: logs so and returns false.
    bool ExportPdf(const ResultsFile& results, const BrowserLabels& labels, const wxString& target) override;
};
