#include "browser/report/PageBreaks.h"

#include <algorithm>

int PageBreaks::KeepBoxesWhole(const wxHtmlCell& root, int pageBreak, int previous)
{
    // Moving above one box may cut another that began higher up.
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
    if (!child || bottom <= pageBreak || top >= pageBreak)
        return false;
    int contentTop = bottom;
    for (const wxHtmlCell* c = child; c; c = c->GetNext())
        contentTop = std::min(contentTop, top + c->GetPosY());
    if (contentTop >= pageBreak && top > previous) {
        pageBreak = top;
        return true;
    }
    for (const wxHtmlCell* c = child; c; c = c->GetNext())
        if (MoveAboveCutBox(*c, top, pageBreak, previous))
            return true;
    return false;
}
