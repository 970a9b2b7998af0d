#pragma once
// The report of one result file as an XHTML page: the run's facts, its
// scores, the battery and score charts, the comparison with the calibration
// system, the note on the calibration system and the legal disclaimers. The
// browser window shows the page; the PDF export prints the print form of it.

#include "browser/report/ReportCharts.h"
#include "browser/report/ReportLabels.h"
#include "browser/report/SystemQueries.h"
#include "controller/ResultsFile.h"
#include "core/Xml2Node.h"

#include <wx/colour.h>

#include <vector>

class ReportPage {
public:
    ReportPage(const ResultsFile& results, SystemQueries& system, const ReportLabels& labels, ReportCharts& charts);

    // The page text. `background` is the page colour (the window's); the
    // print form uses the sizes and the registered mark of the PDF.
    wxString Build(const wxColour& background, bool print);

    // The product's header image in the user's language, below the
    // installation's Images folder.
    static wxString HeaderImagePath();
    // The same picture as the page names it: its file URL.
    static wxString HeaderImageSource();

private:
    void AddHeader(Xml2Node body);
    void AddRunFacts(Xml2Node body);
    void AddScoreSection(Xml2Node body);
    // The message in bold red, each reason on a line of its own below it.
    void AddErrorTable(Xml2Node table, const wxString& message, const std::vector<wxString>& reasons = {});
    // "Error <code>: <message>" of the result file.
    wxString ErrorText() const;
    void AddScoreTable(Xml2Node table);
    void AddChartTable(Xml2Node body);
    void AddNote(Xml2Node body, const wxString& title, const wxString& paragraph);

    // True when the run has results and its selected scenario an overall score.
    bool HasScores() const;
    wxString GroupLabel() const;
    wxString WithMark(const wxString& label) const;

    const ResultsFile& results_;
    SystemQueries& system_;
    const ReportLabels& labels_;
    ReportCharts& charts_;
    bool print_ = false;
};
