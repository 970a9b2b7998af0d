#include "browser/report/PrintMarkup.h"

#include "browser/report/PageBreaks.h"
#include "browser/report/ReportMarkup.h"
#include "core/Xml2Document.h"

#include <wx/log.h>
#include <wx/regex.h>

const int kPrintFontSizes[7] = {7, 8, 10, 12, 14, 24, 36};

wxString ToPrintMarkup(const wxString& page)
{
    wxString text = page;
    text.Replace(wxString(reportmarkup::kRegisteredSign), wxString());
    text.Replace(wxString(reportmarkup::kNonBreakingSpace), " ");

    // The page has no schema: it is parsed as plain XML.
    Xml2Document document;
    if (!document.LoadFromString(text, false)) {
        wxLogError("The report page does not parse; the PDF is not written");
        return wxString();
    }
    Xml2Node html = document.GetRoot();
    html.RemoveChild(document.SelectNode("/html/head"));
    Xml2Node body = document.SelectNode("/html/body");
    body.RemoveChild(document.SelectNode("/html/body/table[1]"));
    text = document.ToString(true);

    // Only the content of the body is printed.
    static const wxRegEx frame("<\\?xml[^>]*\\?>|</?html>|<body[^>]*>|</body>", wxRE_ADVANCED);
    frame.ReplaceAll(&text, wxString());
    text.Replace(" cellspacing=\"0\"", wxString());
    // The page breaks find the tables by their cells.
    text.Replace("<td", wxString::Format("<td id=\"%s\"", PageBreaks::kCellId));
    text.Replace("<h5>", "<h3>");
    text.Replace("</h5>", "</h3>");
    return text;
}
