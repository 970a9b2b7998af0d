#pragma once
// The full report of the report library: the page with its charts and the
// comparison of the stored system description (asked through SystemQueriesOf)
// with the calibration system, and its protected PDF.

#include "browser/ReportBuilder.h"
#include "browser/report/ChartFiles.h"

class LibraryReport : public IReportBuilder {
public:
    wxString BuildReport(const ResultsFile& results, SysDesController& system, const BrowserLabels& labels,
                         double scale, bool print) override;
    bool ExportPdf(const ResultsFile& results, SysDesController& system, const BrowserLabels& labels,
                   const wxString& target) override;

private:
    // The charts of the page built last for the window.
    ChartFiles charts_;
};
