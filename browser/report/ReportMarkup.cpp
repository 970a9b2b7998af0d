/*
 * Helpers that append the shared table, gap and column elements of the report page. Widths are
 * fractions of kLayoutWidth, truncated to whole points.
 */
#include "browser/report/ReportMarkup.h"

namespace reportmarkup {

wxString Width(double fraction)
{
    // For example, 0.25 gives 138.825, written as "138", and 1.0 gives "555".
    return wxString::Format("%d", static_cast<int>(fraction * kLayoutWidth));
}

Xml2Node AddStandardTable(Xml2Node body)
{
    Xml2Node table = body.AddChild("table");
    table.AddAttribute("border", "1");
    table.AddAttribute("cellspacing", "1");
    table.AddAttribute("cellpadding", "5");
    table.AddAttribute("align", "center");
    table.AddAttribute("width", Width(1.0));
    return table;
}

void AddGap(Xml2Node body, const wxString& paragraph, const wxString& lineBreak)
{
    body.AddChild("p", paragraph);
    body.AddChild("br", lineBreak);
}

void AddColumns(Xml2Node parent, std::initializer_list<double> fractions)
{
    Xml2Node group = parent.AddChild("colgroup");
    for (double fraction : fractions)
        group.AddChild("col").AddAttribute("width", Width(fraction));
}

}  // namespace reportmarkup
