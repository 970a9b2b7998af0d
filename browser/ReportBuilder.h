#pragma once
// What the browser asks of the report: the page of a result file as XHTML
// markup, for the screen or for print, and the PDF of it. `system` holds the
// system description the file stores; the page compares it with the
// calibration system.

#include <wx/string.h>

#include <memory>

class BrowserLabels;
class ResultsFile;
class SysDesController;

class IReportBuilder {
public:
    virtual ~IReportBuilder() = default;
    // The report page of `results` with the labels of the user's language;
    // the screen shows it at scale 1.7, print uses 1.0 with `print` set.
    virtual wxString BuildReport(const ResultsFile& results, SysDesController& system, const BrowserLabels& labels,
                                 double scale, bool print) = 0;
    // Writes the PDF of `results` to `target` (its extension forced to
    // ".pdf"); false when nothing usable was written.
    virtual bool ExportPdf(const ResultsFile& results, SysDesController& system, const BrowserLabels& labels,
                           const wxString& target) = 0;
};

// The report of this build.
std::unique_ptr<IReportBuilder> CreateReportBuilder();
