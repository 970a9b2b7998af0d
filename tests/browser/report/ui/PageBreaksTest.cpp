// Page breaks of the printed report against the boxes of its tables.
#include "browser/report/PageBreaks.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/html/winpars.h>

#include <memory>

namespace {

// A paragraph, then a table whose shaded header cell has padding above its
// text, laid out as the PDF lays out the report.
class PageBreaksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bitmap_.Create(10, 10);
        dc_.SelectObject(bitmap_);
        parser_.SetDC(&dc_);
        cells_.reset(static_cast<wxHtmlContainerCell*>(parser_.Parse(
            "<html><body><p>Run facts</p>"
            "<table border=\"1\" cellspacing=\"1\" cellpadding=\"5\" width=\"400\">"
            "<tr><td bgcolor=\"#bfbfbf\"><b>System Info</b></td></tr>"
            "<tr><td>BIOS</td></tr></table></body></html>")));
        cells_->Layout(500);
        header_ = FindCell(*cells_, 0, "System");
        ASSERT_NE(nullptr, header_);
    }

    // The first word cell with the text (its blanks aside), and its top; null
    // when there is none.
    const wxHtmlCell* FindCell(const wxHtmlCell& cell, int top, const wxString& text)
    {
        for (const wxHtmlCell* c = cell.GetFirstChild(); c; c = c->GetNext()) {
            const int childTop = top + c->GetPosY();
            if (!c->GetFirstChild() && c->ConvertToText(nullptr).Strip(wxString::both) == text) {
                wordTop_ = childTop;
                return c;
            }
            if (const wxHtmlCell* found = FindCell(*c, childTop, text))
                return found;
        }
        return nullptr;
    }

    wxBitmap bitmap_;
    wxMemoryDC dc_;
    wxHtmlWinParser parser_;
    std::unique_ptr<wxHtmlContainerCell> cells_;
    const wxHtmlCell* header_ = nullptr;
    int wordTop_ = 0;
};

}  // namespace

TEST_F(PageBreaksTest, ABreakAboveTheHeaderTextMovesAboveTheWholeTable)
{
    // The engine breaks just above the header's text, inside the cell's padding.
    const int moved = PageBreaks::KeepBoxesWhole(*cells_, wordTop_, 0);
    EXPECT_LT(moved, wordTop_ - 5) << "the padding and the border go to the next page";
    // The paragraph above the table stays on the page.
    EXPECT_GT(moved, 0);
}

TEST_F(PageBreaksTest, BreaksThatCutNoBoxOrCannotMoveStay)
{
    const int wordTop = wordTop_;
    // Below the header's text: the box has content above the break.
    EXPECT_EQ(wordTop + 3, PageBreaks::KeepBoxesWhole(*cells_, wordTop + 3, 0));
    // A page that begins inside the table cannot give it up.
    EXPECT_EQ(wordTop, PageBreaks::KeepBoxesWhole(*cells_, wordTop, wordTop - 2));
    // Past the end of the document.
    EXPECT_EQ(cells_->GetHeight() + 10, PageBreaks::KeepBoxesWhole(*cells_, cells_->GetHeight() + 10, 0));
}
