#pragma once
// The report of a result file as a protected PDF: Letter pages with the
// product's header image and a rule on the first page, the print form of the
// report page, and a footer with the page number and the page count on every
// page. Anyone may open, print and copy it; changing its permissions needs the
// owner password, which is derived from the project name and the
// installation's keys and never stored.

#include "browser/report/ReportPage.h"
#include "controller/ResultsFile.h"

class PdfExport {
public:
    // Page geometry in points.
    static constexpr double kPageWidth = 612;
    static constexpr double kPageHeight = 792;
    static constexpr double kMargin = 28.35;
    // The header image and the rule below it, on the first page.
    static constexpr double kHeaderWidth = 555;
    static constexpr double kHeaderHeight = 35;
    static constexpr double kRuleY = 72;
    static constexpr double kLineHeight = 10;
    // The body ends this far above the bottom edge; the footer sits in it.
    static constexpr double kPageBreakMargin = 2 * kMargin;
    static constexpr double kFooterHeight = 10;

    // Writes the PDF of the print form of the page to the target, whose
    // extension becomes ".pdf" when it is another. False, with the error
    // logged, when it cannot be written; a former file stays as it was then.
    static bool Export(const ResultsFile& results, ReportPage& page, const wxString& target);

    static wxString TargetPath(const wxString& target);
    // "Vantreo <benchmark> <version> (<bitness>)".
    static wxString TitleText(const ResultsFile& results);
    // The project name's UTF-16LE bytes encrypted with keys 2 and 3, in
    // Base64; empty when the keys cannot be read.
    static wxString OwnerPassword(const wxString& projectName);
};
