/*
 * Builds the report page as an XHTML tree and returns it as text. Build records whether the print
 * form is wanted, then appends the sections in a fixed order: header image, run facts, scores or
 * error, charts, the system comparison and two notes. The print flag set there decides the sizes
 * in the score and chart tables and the mark that WithMark inserts, so every helper must run after
 * it is set. HasScores decides whether the score table, the gap after it and the chart table
 * appear at all. Label text comes from labels_, figures from results_ and chart pictures from
 * charts_.
 */
#include "browser/report/ReportPage.h"

#include "browser/report/ReportMarkup.h"
#include "browser/report/SystemComparisonTable.h"
#include "core/NumberText.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "core/Xml2Document.h"

#include <wx/filename.h>
#include <wx/filesys.h>

using namespace reportmarkup;

namespace {

// Shown in place of a missing score or battery life, and in the battery chart's cell when no chart
// is drawn.
const char* const kNotAvailable = "N/A";
// The label that says why a result is not valid.
const char* const kIncompleteRun =
    "The run ended before it was complete; its result holds only what was recorded until then.";
// What the facts say of a run on the simulated notebook.
const char* const kSimulatedMachine = "Simulated notebook - Results are not valid for publication";
// Blue of the tested system's figures, in the text and in the charts.
const char* const kFigureColour = "#0070c0";

// The scenario whose group is reported as office productivity; every other
// one is media creation.
const char* const kOfficeScenario = "Office Productivity";

// Rows of padding that keep the chart table of a short run off the first page.
constexpr int kShortRunIterations = 19;
constexpr int kShortRunBreaks = 37;

// Sizes of the window's page and of the print form.
struct PageSizes {
    // Each size is text because it goes straight into a font size or img attribute. AddScoreTable
    // and AddChartTable choose between kWindowSizes and kPrintSizes by print_.
    const char* figureFont;
    const char* missingChartFont;
    const char* batteryChartWidth;
    const char* batteryChartHeight;
    const char* scoreChartWidth;
    const char* scoreChartHeight;
};
constexpr PageSizes kWindowSizes = {"7", "7", "400", "288", "130", "250"};
constexpr PageSizes kPrintSizes = {"5", "25", "400", "260", "100", "230"};

wxString Nbsp(int count = 1)
{
    return wxString(kNonBreakingSpace, count);
}

// A score rounded half up; "N/A" below 0, and for 0 itself unless zero counts.
wxString ScoreText(double score, bool zeroCounts)
{
    // Adding 0.5 before the cast rounds half up for the non-negative scores that pass: 1234.5
    // gives 1235 and 999.4 gives 999. With zeroCounts, an iteration score of 0 reads "0"; without
    // it, as for the overall score, 0 reads "N/A".
    const bool shown = zeroCounts ? score >= 0 : score > 0;
    return shown ? wxString::Format(wxS("%d"), static_cast<int>(score + 0.5)) : wxString(kNotAvailable);
}

// Wraps the text in bold inside a font of the figure blue and the given size, and returns the font
// node.
Xml2Node AddFigure(Xml2Node cell, const wxString& text, const char* size)
{
    Xml2Node font = cell.AddChild("font");
    font.AddAttribute("color", kFigureColour);
    font.AddAttribute("size", size);
    font.AddChild("b", text);
    return font;
}

}  // namespace

ReportPage::ReportPage(const ResultsFile& results, SystemQueries& system, const ReportLabels& labels,
                       ReportCharts& charts)
    : results_(results), system_(system), labels_(labels), charts_(charts)
{
}

wxString ReportPage::HeaderImagePath()
{
    // A 32-bit build shows Results_Lite.png and any other bitness Results.png, both from the
    // language's image folder.
    const wxString file = GetBitness() == "32" ? "Results_Lite.png" : "Results.png";
    return LanguageImageFolder() + "/" + file;
}

wxString ReportPage::HeaderImageSource()
{
    // An attribute keeps a letter outside ASCII as a character reference, as
    // text (as every file of the suite does), so a path in an installation
    // named in another language would name no file: the page names the
    // picture by its file URL, which is ASCII.
    return wxFileSystem::FileNameToURL(wxFileName(HeaderImagePath()));
}

wxString ReportPage::Build(const wxColour& background, bool print)
{
    // Set first because AddScoreTable, AddChartTable and WithMark all read print_. A later Build
    // for the window after one for print switches every size and mark back.
    print_ = print;
    Xml2Document document;
    Xml2Node html(document, "html");
    document.SetRoot(html);
    html.AddChild("head").AddChild("title", "Vantreo " + results_.GetBenchmark() + " Results");
    Xml2Node body = html.AddChild("body");
    body.AddAttribute("bgcolor", background.GetAsString(wxC2S_HTML_SYNTAX));

    AddHeader(body);
    body.AddChild("br", Nbsp());
    AddRunFacts(body);
    AddGap(body, Nbsp(), wxString());
    AddScoreSection(body);
    // The gap after the scores uses the same test as the score table, so a run without scores gets
    // no extra blank line here.
    if (HasScores())
        AddGap(body, Nbsp(), wxString());
    if (results_.GetIterationCount() <= kShortRunIterations) {
        for (int i = 0; i < kShortRunBreaks; ++i)
            body.AddChild("br");
    }
    AddChartTable(body);
    AddGap(body, Nbsp(), wxString());
    // The table object is a temporary: it appends all its rows during AddTo and is destroyed after
    // this line.
    SystemComparisonTable(system_, labels_).AddTo(body);
    AddGap(body, wxString(), Nbsp());
    AddNote(body, labels_.Get("ABOUT THE CALIBRATION SYSTEM"), labels_.Get(ReportLabels::kCalibrationParagraph));
    AddGap(body, wxString(), Nbsp());
    // The disclaimer title passes through WithMark, so its %s becomes the window's registered sign
    // or the print form's (R).
    AddNote(body, WithMark(labels_.Get("Vantreo%s LEGAL DISCLAIMERS")),
            labels_.Get(ReportLabels::kDisclaimerParagraph));
    return document.ToString(false);
}

void ReportPage::AddHeader(Xml2Node body)
{
    Xml2Node table = body.AddChild("table");
    table.AddAttribute("border", "0");
    table.AddAttribute("align", "center");
    table.AddAttribute("cellspacing", "0");
    table.AddAttribute("cellpadding", "0");
    table.AddAttribute("width", Width(1.0));
    AddColumns(table, {0.2, 0.8});
    Xml2Node row = table.AddChild("tbody").AddChild("tr");
    Xml2Node imageCell = row.AddChild("td");
    imageCell.AddAttribute("valign", "bottom");
    Xml2Node image = imageCell.AddChild("img");
    image.AddAttribute("src", HeaderImageSource());
    image.AddAttribute("width", "750");
    image.AddAttribute("height", "55");
    Xml2Node blank = row.AddChild("td", Nbsp());
    blank.AddAttribute("valign", "bottom");
    blank.AddAttribute("align", "right");
}

void ReportPage::AddRunFacts(Xml2Node body)
{
    Xml2Node table = AddStandardTable(body);
    AddColumns(table, {0.2, 0.8});
    Xml2Node rows = table.AddChild("tbody");
    auto addRow = [&](const char* label, const wxString& value) {
        Xml2Node row = rows.AddChild("tr");
        row.AddChild("td", labels_.Get(label));
        row.AddChild("td", value);
    };
    auto yesNo = [&](bool value) { return labels_.Get(value ? "True" : "False"); };
    addRow("Benchmark", results_.GetBenchmark());
    addRow("Version", results_.GetVersion());
    addRow("Project name", results_.GetProjectName());
    addRow("Scenario", GroupLabel() + " ");
    addRow("Completion date", results_.GetCompletionDate().Format("%Y-%m-%d %H:%M:%S"));
    addRow("Iterations", wxString::Format("%d", results_.GetIterationCount()));
    addRow("System conditioning", yesNo(results_.GetSystemConditioning()));
    addRow("Process Idle task", yesNo(results_.GetProcessIdleTask()));
    // The debug row and the simulated-machine row appear only when they apply, and each one warns
    // that the results are not valid for publication.
    if (results_.GetDebug())
        addRow("Debug", labels_.Get("True - Results are not valid for publication"));
    if (system_.IsSimulatedMachine())
        addRow("Machine under test", labels_.Get(kSimulatedMachine));
}

void ReportPage::AddScoreSection(Xml2Node body)
{
    Xml2Node table = AddStandardTable(body);
    // The cases are tested in order, and an error code of 0 or below counts as no error. An
    // invalid run with code 5 lists the incomplete-run label, then "Error 5: ...". A valid run
    // with code 5 shows only the "Error 5" line. A valid run with no error and no scores loses its
    // table.
    if (!results_.GetValid()) {
        // Why: the run never completed, and the cause it recorded, if any.
        std::vector<wxString> reasons{labels_.Get(kIncompleteRun)};
        if (results_.GetErrorCode() > 0)
            reasons.push_back(ErrorText());
        AddErrorTable(table, "Error: Invalid FDR.", reasons);
        // Only the invalid case adds this gap; Build's own gap after the section depends on
        // HasScores.
        AddGap(body, Nbsp(), wxString());
    } else if (results_.GetErrorCode() > 0) {
        AddErrorTable(table, ErrorText());
    } else if (HasScores()) {
        AddScoreTable(table);
    } else {
        // AddStandardTable had already appended the table, so removing it leaves no trace of the
        // section in the page.
        body.RemoveChild(table);
    }
}

wxString ReportPage::ErrorText() const
{
    return wxString::Format("Error %d: %s", results_.GetErrorCode(), results_.GetErrorMessage());
}

void ReportPage::AddErrorTable(Xml2Node table, const wxString& message, const std::vector<wxString>& reasons)
{
    // Sets the border to 0, replacing what AddStandardTable gave, and a single column holds the
    // message.
    table.SetAttribute("border", "0");
    AddColumns(table, {1.0});
    Xml2Node cell = table.AddChild("tbody").AddChild("tr").AddChild("td");
    Xml2Node font = cell.AddChild("b").AddChild("font", message);
    font.AddAttribute("size", "3");
    font.AddAttribute("color", "red");
    for (const wxString& reason : reasons) {
        cell.AddChild("br");
        Xml2Node line = cell.AddChild("font", reason);
        line.AddAttribute("size", "3");
        line.AddAttribute("color", "red");
    }
}

void ReportPage::AddScoreTable(Xml2Node table)
{
    const PageSizes& sizes = print_ ? kPrintSizes : kWindowSizes;
    AddColumns(table, {0.25});
    Xml2Node rows = table.AddChild("tbody");
    Xml2Node header = rows.AddChild("tr");
    // There are always four header cells, whatever the number of scenarios. Each body row holds
    // the iteration label and one cell per scenario; the first row also holds the two figures that
    // span all rows.
    for (const wxString& heading : {labels_.Get("Scores  "), GroupLabel(),
                                    labels_.Get("Performance Qualification Rating"), labels_.Get("Battery Life")}) {
        Xml2Node cell = header.AddChild("td");
        cell.AddChild("b", heading);
        cell.AddAttribute("align", "Center");
    }

    const wxArrayString scenarios = results_.GetScenarioNames();
    // Each figure cell on the first row spans every iteration row. With 3 iterations the rowspan
    // is "3", and rows 2 and 3 hold only the label and the scenario scores.
    const wxString span = wxString::Format("%d", results_.GetIterationCount());
    // A row for each iteration; its names are wide, as a narrow one is
    // converted anew every time it is used.
    for (int iteration = 1; iteration <= results_.GetIterationCount(); ++iteration) {
        Xml2Node row = rows.AddChild(wxS("tr"));
        row.AddChild(wxS("td"), Nbsp(2) + wxS("Iteration") + Nbsp(2) + wxString::Format(wxS("%d"), iteration) + Nbsp());
        for (const wxString& scenario : scenarios)
            row.AddChild(wxS("td"), ScoreText(results_.GetScenarioScore(scenario, iteration), true))
                .AddAttribute(wxS("align"), wxS("center"));
        if (iteration != 1)
            continue;
        const double batteryLife = results_.GetBatteryLife();
        // Iteration index 0 of the selected scenario is read as the overall score, the same value
        // HasScores tests. A battery life of 0 or below shows N/A instead of minutes.
        for (const wxString& figure :
             {ScoreText(results_.GetScenarioScore(results_.GetScenarioSelected(), 0), false),
              batteryLife > 0 ? numbertext::Fixed(batteryLife, 0) + " minutes" : wxString(kNotAvailable)}) {
            Xml2Node cell = row.AddChild("td");
            AddFigure(cell, figure, sizes.figureFont);
            cell.AddAttribute("align", "center");
            cell.AddAttribute("valign", "center");
            cell.AddAttribute("rowspan", span);
        }
    }
}

void ReportPage::AddChartTable(Xml2Node body)
{
    Xml2Node table = body.AddChild("table");
    table.AddAttribute("border", "1");
    table.AddAttribute("cellspacing", "1");
    table.AddAttribute("cellpadding", "5");
    table.AddAttribute("IsBroken", "false");
    table.AddAttribute("width", Width(1.0));
    // The table is appended before this test and removed again when there are no scores, so
    // nothing is left in the body.
    if (!HasScores()) {
        body.RemoveChild(table);
        return;
    }
    const PageSizes& sizes = print_ ? kPrintSizes : kWindowSizes;
    AddColumns(table, {0.75, 0.25});
    Xml2Node rows = table.AddChild("tbody");
    Xml2Node header = rows.AddChild("tr");
    for (const char* heading : {"BATTERY LEVEL", "PERFORMANCE QUALIFICATION"}) {
        Xml2Node cell = header.AddChild("td");
        cell.AddChild("b", labels_.Get(heading));
        cell.AddAttribute("align", "Center");
    }

    Xml2Node row = rows.AddChild("tr");
    Xml2Node batteryCell = row.AddChild("td");
    batteryCell.AddAttribute("valign", "center");
    // A positive battery life gets the chart on a white cell; otherwise the cell shows a large N/A
    // in the figure blue.
    if (results_.GetBatteryLife() > 0) {
        Xml2Node image = batteryCell.AddChild("img");
        image.AddAttribute("src", charts_.BuildBatteryChart(results_, wxColour(255, 255, 255)));
        batteryCell.AddAttribute("bgcolor", "#FFFFFF");
        image.AddAttribute("width", sizes.batteryChartWidth);
        image.AddAttribute("height", sizes.batteryChartHeight);
    } else {
        AddFigure(batteryCell, kNotAvailable, sizes.missingChartFont);
        batteryCell.AddAttribute("align", "Center");
    }

    wxArrayString labels;
    labels.Add("Overall Rating");
    labels.Add(wxString());
    // Two categories reach the score chart: the overall performance plus 0.5 under "Overall
    // Rating", and 0 under an empty label.
    const wxString scoreChart =
        charts_.BuildScoreChart(labels, {results_.GetOverallPerformance() + 0.5, 0.0}, 175, 300, 50);
    Xml2Node scoreCell = row.AddChild("td");
    scoreCell.AddAttribute("align", "center");
    scoreCell.AddAttribute("valign", "middle");
    Xml2Node image = scoreCell.AddChild("img");
    image.AddAttribute("src", scoreChart);
    scoreCell.AddAttribute("bgcolor", "#FFFFFF");
    image.AddAttribute("width", sizes.scoreChartWidth);
    image.AddAttribute("height", sizes.scoreChartHeight);
    image.AddAttribute("align", "middle");
}

void ReportPage::AddNote(Xml2Node body, const wxString& title, const wxString& paragraph)
{
    Xml2Node rows = AddStandardTable(body).AddChild("tbody");
    Xml2Node titleCell = rows.AddChild("tr").AddChild("td");
    titleCell.AddChild("b", title);
    titleCell.AddAttribute("align", "center");
    titleCell.AddAttribute("bgcolor", "#bfbfbf");
    Xml2Node textCell = rows.AddChild("tr").AddChild("td");
    // The paragraph also passes through WithMark, so any %s in it becomes the mark as well.
    textCell.AddChild("font", WithMark(paragraph)).AddAttribute("size", "2");
    textCell.AddAttribute("valign", "center");
    textCell.AddAttribute("align", "center");
}

bool ReportPage::HasScores() const
{
    // A negative overall score at index 0 means there are no scores, while 0 still counts. A run
    // with no iteration items has no scores whatever that value is.
    return results_.GetIterationItemCount() >= 1 && results_.GetScenarioScore(results_.GetScenarioSelected(), 0) >= 0;
}

wxString ReportPage::GroupLabel() const
{
    // Any selected scenario other than kOfficeScenario, an empty name included, is labelled Media
    // Creation.
    return labels_.Get(results_.GetScenarioSelected() == kOfficeScenario ? "Office Productivity" : "Media Creation");
}

wxString ReportPage::WithMark(const wxString& label) const
{
    // The labels carry "%s" where the mark goes; they are texts, not formats.
    wxString text = label;
    // Every %s is replaced, not only the first. The print form gets the ASCII "(R)" and the window
    // gets the registered sign character.
    text.Replace("%s", print_ ? wxString("(R)") : wxString(kRegisteredSign));
    return text;
}
