// report-check: builds the result browser's report page of a result file, as
// the browser's window shows it, and checks that the page reports the run:
// the row of iteration 1 with a score, the rating and the battery life, both
// chart images, and this system's facts in the comparison table.
//
//   report-check <file.fdr> <markup file>
//
// The page is written to <markup file> in any case. BENCHMARK_DIR names the
// installation; the labels are read in English (TIDEWELL_UI_LANGUAGE=en).
// Needs a display: the charts are drawn. Exit codes: 0 the page reports the
// run; 1 anything else (said on standard error); 2 bad command line.

#include "browser/BrowserLabels.h"
#include "browser/BrowserSession.h"
#include "browser/ReportBuilder.h"
#include "browser/report/ReportPage.h"
#include "controller/ResultsFile.h"
#include "core/Xml2Document.h"
#include "platform/Platform.h"
#include "sysdesc/SysDesController.h"

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/regex.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Row = std::vector<wxString>;

bool Require(bool condition, const wxString& what)
{
    if (!condition)
        std::fprintf(stderr, "report-check: %s\n", static_cast<const char*>(what.utf8_str()));
    return condition;
}

void Walk(const Xml2Node& node, const std::function<void(const Xml2Node&)>& visit)
{
    for (Xml2Node child = node.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
        if (!child.IsElement())
            continue;
        visit(child);
        Walk(child, visit);
    }
}

// The text of each cell, non-breaking spaces as blanks, trimmed.
Row CellsOf(const Xml2Node& row)
{
    Row cells;
    for (Xml2Node cell = row.GetFirstChild(); cell.IsValid(); cell = cell.GetNext()) {
        if (!cell.IsElement() || cell.GetName() != "td")
            continue;
        wxString text = cell.GetContent();
        text.Replace(wxString(wxUniChar(0x00A0)), " ");
        cells.push_back(text.Trim(true).Trim(false));
    }
    return cells;
}

// The page names its charts as the toolkit's file systems open them.
bool IsPng(const wxString& name)
{
    wxFileSystem files;
    const std::unique_ptr<wxFSFile> file(files.OpenFile(name));
    unsigned char signature[8] = {};
    return file && file->GetStream()->Read(signature, sizeof signature).LastRead() == sizeof signature &&
           signature[0] == 0x89 && signature[1] == 'P' && signature[2] == 'N' && signature[3] == 'G';
}

bool IsKnownFact(const wxString& text)
{
    return !text.empty() && text != "Unknown" && text != "0 MB" && text != "N/A";
}

bool CheckPage(const wxString& markup)
{
    Xml2Document page;
    if (!Require(page.LoadFromString(markup, false), "the page is not well-formed"))
        return false;
    std::vector<Row> rows;
    std::vector<wxString> images;
    Walk(page.GetRoot(), [&](const Xml2Node& element) {
        if (element.GetName() == "tr")
            rows.push_back(CellsOf(element));
        else if (element.GetName() == "img")
            images.push_back(element.GetAttribute("src"));
    });

    // Iteration 1: its score, then the rating and the battery life that span
    // every iteration's row.
    const wxRegEx whole("^[0-9]+$");
    const wxRegEx minutes("^[0-9]+ minutes$");
    bool scores = false;
    for (const Row& row : rows) {
        if (row.size() >= 4 && row[0] == "Iteration  1")
            scores = whole.Matches(row[1]) && whole.Matches(row[row.size() - 2]) && minutes.Matches(row.back());
    }
    bool ok = Require(scores, "no row of iteration 1 with a score, a rating and a battery life");

    // The header image, then the battery chart and the score chart.
    const wxString header = ReportPage::HeaderImageSource();
    int charts = 0;
    for (const wxString& source : images) {
        if (source == header) {
            ok = Require(IsPng(source), "the header image " + source + " is not a PNG file") && ok;
            continue;
        }
        ++charts;
        ok = Require(IsPng(source), "the chart image " + source + " is not a PNG file") && ok;
    }
    ok = Require(charts == 2, wxString::Format("%d chart images in place of 2", charts)) && ok;

    for (const char* fact : {"CPU", "Memory Size", "OS TYPE", "OS VERSION"}) {
        bool known = false;
        for (const Row& row : rows) {
            if (row.size() == 3 && row[0] == fact)
                known = IsKnownFact(row[1]);
        }
        ok = Require(known, wxString::Format("the comparison table does not say this system's %s", fact)) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: report-check <file.fdr> <markup file>\n");
        return 2;
    }
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "report-check: the windowing toolkit cannot start (no display?)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxInitAllImageHandlers();

    int code = 1;
    {
        ResultsFile results;
        const wxString path = wxString::FromUTF8(argv[1]);
        if (Require(results.Read(path, true), "the result file cannot be read or verified: " + path)) {
            std::unique_ptr<SysDesController> system = BrowserSession::LoadSystemDescription(results);
            const BrowserLabels labels(platform::System().GetUiLanguage());
            // The builder keeps the chart files while it lives.
            const std::unique_ptr<IReportBuilder> report = CreateReportBuilder();
            const wxString markup = report->BuildReport(results, *system, labels, 1.7, false);
            wxFFile out(wxString::FromUTF8(argv[2]), "w");
            if (Require(out.IsOpened() && out.Write(markup, wxConvUTF8) && out.Close(),
                        "the page cannot be written"))
                code = CheckPage(markup) ? 0 : 1;
        }
    }
    wxEntryCleanup();
    return code;
}
