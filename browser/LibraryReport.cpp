#include "browser/LibraryReport.h"

#include "browser/BrowserLabels.h"
#include "browser/report/PdfExport.h"
#include "browser/report/ReportLabels.h"
#include "browser/report/ReportPage.h"
#include "browser/report/SystemQueries.h"
#include "sysdesc/SysDesController.h"

namespace {

const wxColour kBackground(240, 240, 240);

// The browser's labels under the names the report asks for.
class LabelsForReport : public ReportLabels {
public:
    explicit LabelsForReport(const BrowserLabels& labels) : labels_(labels) {}

    wxString Get(const wxString& english) const override
    {
        if (english == kCalibrationParagraph)
            return labels_.Get(BrowserLabels::kCalibrationParagraph);
        if (english == kDisclaimerParagraph)
            return labels_.Get(BrowserLabels::kDisclaimerParagraph);
        return labels_.Get(english);
    }

private:
    const BrowserLabels& labels_;
};

}  // namespace

wxString LibraryReport::BuildReport(const ResultsFile& results, SysDesController& system,
                                    const BrowserLabels& labels, double scale, bool print)
{
    // A new page for the window replaces the one whose charts were shown.
    if (!print)
        charts_.RemoveFiles();
    const LabelsForReport named(labels);
    SystemQueriesOf<SysDesController> queries(system);
    ReportPage page(results, queries, named, charts_);
    return page.Build(kBackground, print);
}

bool LibraryReport::ExportPdf(const ResultsFile& results, SysDesController& system, const BrowserLabels& labels,
                              const wxString& target)
{
    // The export's own charts: they go with the export, whatever the window shows.
    ChartFiles charts;
    const LabelsForReport named(labels);
    SystemQueriesOf<SysDesController> queries(system);
    ReportPage page(results, queries, named, charts);
    return PdfExport::Export(results, page, target);
}

std::unique_ptr<IReportBuilder> CreateReportBuilder()
{
    return std::make_unique<LibraryReport>();
}
