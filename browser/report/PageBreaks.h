#pragma once
// Where the printed report breaks from one page to the next.
//
// The HTML engine moves a break above every line of text that it would cut,
// but knows nothing of tables: it would leave a table's shaded heading alone
// at the foot of a page, or the last line of a short note alone at the top
// of the next, and a table cell whose text has moved to the next page would
// leave its top padding, background and border behind as a sliver. The
// breaks here move up until none of that happens:
// - a box that starts above the break and has all its content below it
//   moves to the next page whole;
// - a table that fits on one page is never cut;
// - a taller table keeps at least two of its rows on each side of a break,
//   so its heading row never stands alone.
// A break never moves up to the page's own top: what is taller than a page
// is still cut.
//
// Tables are found by their cells: the print markup gives every table cell
// the id kCellId.

#include <wx/html/htmlcell.h>

class PageBreaks {
public:
    static constexpr const char* kCellId = "tw-cell";

    // The break `pageBreak` proposed by the engine (as the renderer measures
    // it: from the top of `root`), moved up as told above; `previous` is the
    // page's own top and `pageHeight` the height of a page's body.
    static int Choose(const wxHtmlCell& root, int pageBreak, int previous, int pageHeight);

    // Whether the part of the document from `from` to `to` shows nothing but
    // blank lines: no word with a visible character and no picture.
    static bool IsBlank(const wxHtmlCell& root, int from, int to);

    // Where the page after the break `pageBreak` begins: at the first thing
    // below the break that shows, so that blank lines that padded the page
    // before do not open the next one; `pageBreak` when nothing follows.
    static int NextPageTop(const wxHtmlCell& root, int pageBreak);

    // The first rule alone.
    static int KeepBoxesWhole(const wxHtmlCell& root, int pageBreak, int previous);

private:
    // The top of the first cell at or below `from` that shows something.
    static int FirstShownTop(const wxHtmlCell& cell, int parentTop, int from);
    static bool ShowsSomething(const wxHtmlCell& cell, int parentTop, int from, int to);
    static bool MoveAboveCutBox(const wxHtmlCell& cell, int parentTop, int& pageBreak, int previous);
    static bool MoveAboveCutTable(const wxHtmlCell& cell, int parentTop, int& pageBreak, int previous,
                                  int pageHeight);
    // The new break for the table `table` (at `top`) that the break cuts;
    // false when it may stay.
    static bool KeepRowsTogether(const wxHtmlCell& table, int top, int& pageBreak, int previous, int pageHeight);
};
