// Page breaks of the printed report against the boxes of its tables.
#include "browser/report/PageBreaks.h"
#include "browser/report/PrintParser.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/dcmemory.h>
#include <wx/html/winpars.h>

#include <functional>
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
    EXPECT_EQ(wordTop, PageBreaks::KeepBoxesWhole(*cells_, wordTop, wordTop - 1));
    // Past the end of the document.
    EXPECT_EQ(cells_->GetHeight() + 10, PageBreaks::KeepBoxesWhole(*cells_, cells_->GetHeight() + 10, 0));
}

namespace {

// Documents laid out as the PDF lays out the report: its tables' cells
// marked as the print markup marks them.
class TableBreaksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bitmap_.Create(10, 10);
        dc_.SelectObject(bitmap_);
        parser_.SetDC(&dc_);
    }

    void Parse(const wxString& body)
    {
        wxString markup = "<html><body>" + body + "</body></html>";
        markup.Replace("<td", wxString::Format("<td id=\"%s\"", PageBreaks::kCellId));
        cells_.reset(static_cast<wxHtmlContainerCell*>(parser_.Parse(markup)));
        cells_->Layout(500);
    }

    // The top of the first word cell with the text (its blanks aside).
    int TopOf(const wxString& text) const
    {
        int found = -1;
        Walk(*cells_, 0, [&](const wxHtmlCell& cell, int top) {
            if (found < 0 && !cell.GetFirstChild() && cell.ConvertToText(nullptr).Strip(wxString::both) == text)
                found = top;
        });
        return found;
    }

    static void Walk(const wxHtmlCell& cell, int top, const std::function<void(const wxHtmlCell&, int)>& visit)
    {
        for (const wxHtmlCell* c = cell.GetFirstChild(); c; c = c->GetNext()) {
            visit(*c, top + c->GetPosY());
            Walk(*c, top + c->GetPosY(), visit);
        }
    }

    static wxString Rows(int count)
    {
        wxString rows = "<tr><td bgcolor=\"#bfbfbf\"><b>Heading</b></td></tr>";
        for (int i = 1; i < count; ++i)
            rows += wxString::Format("<tr><td>Row%d</td></tr>", i);
        return "<table border=\"1\" cellpadding=\"5\" width=\"400\">" + rows + "</table>";
    }

    wxBitmap bitmap_;
    wxMemoryDC dc_;
    PrintParser parser_;
    std::unique_ptr<wxHtmlContainerCell> cells_;
};

TEST_F(TableBreaksTest, AShortTableIsNeverCutSoItsHeadingNeverStandsAlone)
{
    const wxString lead = "<p>Lead</p>";
    // A heading and a note of two lines.
    Parse(lead + "<table border=\"1\" cellpadding=\"5\" width=\"200\"><tr><td bgcolor=\"#bfbfbf\"><b>ABOUT</b></td></tr>"
                 "<tr><td>first line of the note and second line of the note</td></tr></table>");
    const int heading = TopOf("ABOUT");
    const int second = TopOf("second");
    ASSERT_GT(second, TopOf("first")) << "the note takes two lines";
    for (const int proposed : {TopOf("first"), second}) {
        const int chosen = PageBreaks::Choose(*cells_, proposed, 0, 1000);
        EXPECT_LT(chosen, heading - 5) << "the whole table goes to the next page, from " << proposed;
        EXPECT_GT(chosen, TopOf("Lead"));
    }
    // A page that begins with the table cannot give it up.
    EXPECT_EQ(PageBreaks::Choose(*cells_, second, heading - 8, 1000), second);
}

TEST_F(TableBreaksTest, ATallTableKeepsTwoRowsOnEachSideOfABreak)
{
    Parse("<p>Lead</p>" + Rows(12));
    const int pageHeight = (TopOf("Row11") - TopOf("Heading")) / 2;
    struct Case {
        const char* breakAt;
        const char* nextPageStartsWith;
    };
    const Case cases[] = {
        {"Row1", "Heading"},  // else the heading alone at the foot of the page
        {"Row2", "Row2"},
        {"Row10", "Row10"},
        {"Row11", "Row10"},  // else the last row alone at the top of the next page
    };
    for (const Case& c : cases) {
        const int chosen = PageBreaks::Choose(*cells_, TopOf(c.breakAt), 0, pageHeight);
        // Above the row's text, below the row before it.
        EXPECT_LE(chosen, TopOf(c.nextPageStartsWith) - 5) << c.breakAt;
        EXPECT_GT(chosen, TopOf(c.nextPageStartsWith) - 12) << c.breakAt;
    }
}

TEST_F(TableBreaksTest, ChineseTextWrapsWithinTheWidthBetweenItsCharacters)
{
    const wxString sentence = wxString::FromUTF8("结果反映了被测系统在受控测试条件和工作负载下的表现。");
    wxString text;
    for (int i = 0; i < 12; ++i)
        text += sentence;
    Parse("<table width=\"300\"><tr><td>" + text + "</td></tr></table>");
    int lines = 0, right = 0, lastTop = -1;
    Walk(*cells_, 0, [&](const wxHtmlCell& cell, int top) {
        if (cell.GetFirstChild() || !cell.IsKindOf(wxCLASSINFO(wxHtmlWordCell)))
            return;
        right = std::max(right, cell.GetPosX() + cell.GetWidth());
        if (top != lastTop) {
            ++lines;
            lastTop = top;
            // Closing punctuation never begins a line.
            EXPECT_FALSE(cell.ConvertToText(nullptr).StartsWith(wxString::FromUTF8("。"))) << top;
        }
    });
    EXPECT_GT(lines, 5);
    EXPECT_LE(right, 300);
}

TEST_F(TableBreaksTest, ChinesePunctuationStaysWithItsCharacterWhereverTheLineBreaks)
{
    // A line breaks only between words: closing punctuation that began a
    // word could begin a line, opening punctuation that ended one could end it.
    const wxString closing = wxString::FromUTF8("，。、；：？！）」》】％,.");
    const wxString opening = wxString::FromUTF8("（「《【");
    for (const char* text : {"电池续航，测试结果。", "（基准）系统：正常；", "他说「好」！对吗？",
                             "《报告》、【附录】100％", "中文,English.中文"}) {
        Parse("<p>" + wxString::FromUTF8(text) + "</p>");
        wxArrayString words;
        Walk(*cells_, 0, [&](const wxHtmlCell& cell, int) {
            if (!cell.GetFirstChild() && cell.IsKindOf(wxCLASSINFO(wxHtmlWordCell)))
                words.Add(cell.ConvertToText(nullptr).Strip(wxString::both));
        });
        const wxString shown = wxJoin(words, '|');
        ASSERT_GT(words.size(), 3u) << shown << ": the text breaks between its characters";
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(closing.Find(words[i][0]), wxNOT_FOUND) << shown;
            if (i + 1 < words.size()) {
                EXPECT_EQ(opening.Find(words[i].Last()), wxNOT_FOUND) << shown;
            }
        }
    }
}

TEST_F(TableBreaksTest, ATableRightBelowABreakTakesItsTopBorderAlong)
{
    Parse("<p>Lead</p>" + Rows(3));
    int tableTop = -1;
    Walk(*cells_, 0, [&](const wxHtmlCell& cell, int top) {
        if (tableTop < 0 && cell.GetId() == PageBreaks::kCellId)
            tableTop = top - cell.GetPosY();
    });
    ASSERT_GT(tableTop, TopOf("Lead"));
    // The border is drawn about the table's top: a break at the top, or
    // in the border or padding below it, moves above the border, so that no
    // line is left at the foot of the page.
    for (int proposed = tableTop; proposed < TopOf("Heading"); ++proposed) {
        const int chosen = PageBreaks::Choose(*cells_, proposed, 0, 1000);
        EXPECT_LT(chosen, tableTop) << "from " << proposed;
        EXPECT_GT(chosen, TopOf("Lead")) << "from " << proposed;
    }
}

TEST_F(TableBreaksTest, ThePageAfterABreakBeginsAtWhatShowsNotAtBlankLines)
{
    Parse("<p>Lead</p><br><br><br><br><br><br>" + Rows(3) + "<p>Tail</p>");
    const int lead = TopOf("Lead");
    const int heading = TopOf("Heading");
    ASSERT_GT(heading - lead, 80);
    const int next = PageBreaks::NextPageTop(*cells_, lead + 20);
    EXPECT_LT(next, heading - 5) << "the table's border and padding open the page";
    EXPECT_GT(next, heading - 12) << "the blank lines stay on the page before";
    // Text right below the break opens the page where it is; nothing below: the break.
    EXPECT_EQ(PageBreaks::NextPageTop(*cells_, lead - 1), lead - 1);
    EXPECT_EQ(PageBreaks::NextPageTop(*cells_, cells_->GetHeight()), cells_->GetHeight());
}

TEST_F(TableBreaksTest, APartWithOnlyBlankLinesIsBlank)
{
    Parse("<p>Lead</p><br><br><br><br><br><p>Tail</p>");
    const int lead = TopOf("Lead");
    const int tail = TopOf("Tail");
    ASSERT_GT(tail - lead, 60);
    EXPECT_TRUE(PageBreaks::IsBlank(*cells_, lead + 30, tail));
    EXPECT_FALSE(PageBreaks::IsBlank(*cells_, lead + 30, tail + 1));
    EXPECT_FALSE(PageBreaks::IsBlank(*cells_, 0, lead + 30));
}

}  // namespace
