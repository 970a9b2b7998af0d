#include "browser/report/PageBreaks.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// A border drawn at a box's top reaches half a line above it: the page
// before ends that far above the box, or a sliver of the border stays.
constexpr int kEdge = 1;

// Whether the cell is a table cell. The id is compared with a wide string:
// compared with the narrow constant, it would be converted for every cell of
// every table on every page.
bool IsTableCell(const wxHtmlCell& cell)
{
    static const wxString id(PageBreaks::kCellId);
    return cell.GetId() == id;
}

}  // namespace

int PageBreaks::Choose(const wxHtmlCell& root, int pageBreak, int previous, int pageHeight)
{
    // Each move only goes up, and may cut something that began higher up.
    for (bool moved = true; moved;) {
        pageBreak = KeepBoxesWhole(root, pageBreak, previous);
        moved = MoveAboveCutTable(root, 0, pageBreak, previous, pageHeight);
    }
    return pageBreak;
}

bool PageBreaks::IsBlank(const wxHtmlCell& root, int from, int to)
{
    return !ShowsSomething(root, 0, from, to);
}

bool PageBreaks::ShowsSomething(const wxHtmlCell& cell, int parentTop, int from, int to)
{
    const int top = parentTop + cell.GetPosY();
    if (top >= to || top + cell.GetHeight() <= from)
        return false;
    const wxHtmlCell* child = cell.GetFirstChild();
    if (!child) {
        // An empty line is an empty container.
        if (cell.GetWidth() <= 0 || cell.GetHeight() <= 0 || cell.IsKindOf(wxCLASSINFO(wxHtmlContainerCell)))
            return false;
        return !cell.IsKindOf(wxCLASSINFO(wxHtmlWordCell)) || !cell.ConvertToText(nullptr).Strip(wxString::both).empty();
    }
    for (const wxHtmlCell* c = child; c; c = c->GetNext())
        if (ShowsSomething(*c, top, from, to))
            return true;
    return false;
}

int PageBreaks::NextPageTop(const wxHtmlCell& root, int pageBreak)
{
    const int shown = FirstShownTop(root, 0, pageBreak);
    return shown == std::numeric_limits<int>::max() ? pageBreak : std::max(pageBreak, shown - kEdge);
}

int PageBreaks::FirstShownTop(const wxHtmlCell& cell, int parentTop, int from)
{
    const int top = parentTop + cell.GetPosY();
    int first = std::numeric_limits<int>::max();
    if (top + cell.GetHeight() <= from)
        return first;
    // A box that begins below `from` is shown from its top, border and all.
    if (top >= from)
        return ShowsSomething(cell, parentTop, top, first) ? top : first;
    for (const wxHtmlCell* c = cell.GetFirstChild(); c; c = c->GetNext())
        first = std::min(first, FirstShownTop(*c, top, from));
    return first;
}

int PageBreaks::KeepBoxesWhole(const wxHtmlCell& root, int pageBreak, int previous)
{
    while (MoveAboveCutBox(root, 0, pageBreak, previous)) {
    }
    return pageBreak;
}

// `parentTop` is the top of the cell's parent, measured as the break is.
bool PageBreaks::MoveAboveCutBox(const wxHtmlCell& cell, int parentTop, int& pageBreak, int previous)
{
    const int top = parentTop + cell.GetPosY();
    const int bottom = top + cell.GetHeight();
    const wxHtmlCell* child = cell.GetFirstChild();
    // A box whose top border reaches above the break is cut by it too.
    if (!child || bottom <= pageBreak || top - kEdge >= pageBreak)
        return false;
    int contentTop = bottom;
    for (const wxHtmlCell* c = child; c; c = c->GetNext())
        contentTop = std::min(contentTop, top + c->GetPosY());
    if (contentTop >= pageBreak && top - kEdge > previous) {
        pageBreak = top - kEdge;
        return true;
    }
    for (const wxHtmlCell* c = child; c; c = c->GetNext())
        if (MoveAboveCutBox(*c, top, pageBreak, previous))
            return true;
    return false;
}

bool PageBreaks::MoveAboveCutTable(const wxHtmlCell& cell, int parentTop, int& pageBreak, int previous,
                                   int pageHeight)
{
    const int top = parentTop + cell.GetPosY();
    const wxHtmlCell* child = cell.GetFirstChild();
    if (!child || top + cell.GetHeight() <= pageBreak || top - kEdge >= pageBreak)
        return false;
    for (const wxHtmlCell* c = child; c; c = c->GetNext()) {
        if (IsTableCell(*c))
            return KeepRowsTogether(cell, top, pageBreak, previous, pageHeight);
    }
    for (const wxHtmlCell* c = child; c; c = c->GetNext())
        if (MoveAboveCutTable(*c, top, pageBreak, previous, pageHeight))
            return true;
    return false;
}

bool PageBreaks::KeepRowsTogether(const wxHtmlCell& table, int top, int& pageBreak, int previous, int pageHeight)
{
    const auto moveTo = [&](int position) {
        position -= kEdge;
        if (position <= previous || position >= pageBreak)
            return false;
        pageBreak = position;
        return true;
    };
    if (table.GetHeight() <= pageHeight)
        return moveTo(top);

    // The rows, by the tops of their cells; a row ends where the next begins.
    std::vector<int> rows;
    for (const wxHtmlCell* c = table.GetFirstChild(); c; c = c->GetNext())
        if (IsTableCell(*c))
            rows.push_back(top + c->GetPosY());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Rows that begin above the break, the one it may cut included.
    const auto above = static_cast<size_t>(std::lower_bound(rows.begin(), rows.end(), pageBreak) - rows.begin());
    const size_t below = rows.size() - above;
    if (above < 2)
        return moveTo(top);
    if (below >= 2)
        return false;
    // Too few rows below: the last two go to the next page together.
    return rows.size() >= 4 ? moveTo(rows[rows.size() - 2]) : moveTo(top);
}
