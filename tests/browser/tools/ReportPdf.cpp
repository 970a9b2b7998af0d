// report-pdf: the PDF of a result file, as the browser's Save writes it, in
// the user-interface language (TIDEWELL_UI_LANGUAGE), for looking at its
// pages.
//
//   report-pdf <file.fdr> <file.pdf>
//
// BENCHMARK_DIR names the installation. Needs a display. Exit codes: 0
// written; 1 the result file does not verify or the PDF cannot be written;
// 2 bad command line.

#include "browser/BrowserLabels.h"
#include "browser/BrowserSession.h"
#include "browser/ReportBuilder.h"
#include "controller/ResultsFile.h"
#include "platform/Platform.h"
#include "sysdesc/SysDesController.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: report-pdf <file.fdr> <file.pdf>\n");
        return 2;
    }
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "report-pdf: the windowing toolkit cannot start (no display?)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxInitAllImageHandlers();
    int code = 1;
    {
        ResultsFile results;
        if (results.Read(wxString::FromUTF8(argv[1]), true)) {
            std::unique_ptr<SysDesController> system = BrowserSession::LoadSystemDescription(results);
            const BrowserLabels labels(platform::System().GetUiLanguage());
            const std::unique_ptr<IReportBuilder> report = CreateReportBuilder();
            code = report->ExportPdf(results, *system, labels, wxString::FromUTF8(argv[2])) ? 0 : 1;
        }
    }
    wxEntryCleanup();
    return code;
}
