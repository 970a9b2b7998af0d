#pragma once
// Where the printed report breaks from one page to the next.
//
// The HTML engine moves a break above every line of text that it would cut,
// but not above the box around the text: a table cell whose text has moved
// to the next page would leave its top padding, background and border behind
// as a sliver at the foot of the page. The breaks here move above such boxes
// too, so a box that starts on a page and has nothing on it stays whole.

#include <wx/html/htmlcell.h>

class PageBreaks {
public:
    // The break `pageBreak` proposed by the engine (as the renderer measures
    // it: from the top of `root`), moved up to the top of every box that it
    // cuts with all of the box's content below it. It stays above `previous`
    // (the page's own top), so a box taller than a page is still cut.
    static int KeepBoxesWhole(const wxHtmlCell& root, int pageBreak, int previous);

private:
    static bool MoveAboveCutBox(const wxHtmlCell& cell, int parentTop, int& pageBreak, int previous);
};
