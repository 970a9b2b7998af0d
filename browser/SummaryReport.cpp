/*
 * Builds the report as one HTML page with two tables, the run's facts and then its scores. Every
 * label is looked up through BrowserLabels, and every label and value is HTML-escaped. PDF export
 * writes nothing and only logs an error.
 */
#include "browser/SummaryReport.h"

#include "browser/BrowserLabels.h"
#include "controller/ResultsFile.h"
#include "core/NumberText.h"

#include <wx/log.h>

namespace {

// Escapes the four characters that would otherwise end text or an attribute value in the page, so
// a project name such as "A&B" shows as written.
wxString EscapeHtml(const wxString& text)
{
    wxString escaped;
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

wxString Row(const wxString& label, const wxString& value)
{
    return "<tr><td><b>" + EscapeHtml(label) + "</b></td><td>" + EscapeHtml(value) + "</td></tr>\n";
}

// The yes/no facts show the labels' own words for True and False rather than a number.
wxString YesNo(const BrowserLabels& labels, bool value)
{
    return labels.Get(value ? "True" : "False");
}

}  // namespace

wxString SummaryReport::BuildReport(const ResultsFile& results, SysDesController& system,
                                    const BrowserLabels& labels, double scale, bool print)
{
    wxString page = "<html><body bgcolor=\"#F0F0F0\">\n<table cellspacing=\"0\">\n";
    page += Row(labels.Get("Benchmark"), results.GetBenchmark());
    page += Row(labels.Get("Version"), results.GetVersion());
    page += Row(labels.Get("Project name"), results.GetProjectName());
    page += Row(labels.Get("Scenario"), results.GetScenarioSelected());
    page += Row(labels.Get("Completion date"), results.GetCompletionDate().FormatISOCombined(' '));
    page += Row(labels.Get("Iterations"), wxString::Format("%d", results.GetIterationCount()));
    page += Row(labels.Get("System conditioning"), YesNo(labels, results.GetSystemConditioning()));
    page += Row(labels.Get("Process Idle task"), YesNo(labels, results.GetProcessIdleTask()));
    page += Row(labels.Get("Debug"),
                results.GetDebug() ? labels.Get("True - Results are not valid for publication")
                                   : labels.Get("False"));
    // The label key carries two trailing blanks, which are stripped for the heading.
    page += "</table>\n<h5>" + EscapeHtml(labels.Get("Scores  ").Strip(wxString::both)) + "</h5>\n<table>\n";
    for (const auto& item : results.GetOverallResults()) {
        // Only overall results that have a score get a row, shown with two decimals.
        if (item->HasScore())
            page += Row(item->GetName(), numbertext::Fixed(item->GetScore(), 2));
    }
    // A negative battery life gets no row at all; any other value is shown without decimals.
    if (results.GetBatteryLife() >= 0)
        page += Row(labels.Get("Battery Life"), numbertext::Fixed(results.GetBatteryLife(), 0));
    page += "</table>\n</body></html>\n";
    return page;
}

bool SummaryReport::ExportPdf(const ResultsFile& results, SysDesController& system, const BrowserLabels& labels,
                              const wxString& target)
{
    // No PDF is written: the error names the target, and the caller gets false.
    wxLogError("This build of the browser cannot export PDF files (%s)", target);
    return false;
}

std::unique_ptr<IReportBuilder> CreateReportBuilder()
{
    return std::make_unique<SummaryReport>();
}
