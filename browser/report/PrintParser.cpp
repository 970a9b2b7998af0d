#include "browser/report/PrintParser.h"

#include <wx/html/htmlcell.h>

namespace {

// Punctuation that may not start a line, and that may not end one.
const wxString kClosing = wxString::FromUTF8("，。、；：？！）」』》】〉〕”’％,.;:?!)]}");
const wxString kOpening = wxString::FromUTF8("（「『《【〈〔“‘([{");

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

bool PrintParser::IsCjk(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFFEF) || (code >= 0x20000 && code <= 0x3FFFF);
}

void PrintParser::AddText(const wxString& text)
{
    bool cjk = false;
    for (const wxUniChar c : text)
        cjk = cjk || IsCjk(c);
    if (!cjk || GetWhitespaceMode() == Whitespace_Pre) {
        wxHtmlWinParser::AddText(text);
        return;
    }
    // A line may break at a blank, and before and after a CJK character
    // unless punctuation holds the two together. A run of blanks is one
    // blank, kept at the end of the word before it.
    wxString word;
    wxUniChar previous = ' ';
    for (const wxUniChar c : text) {
        if (IsBlank(c)) {
            if (!word.empty() && !word.EndsWith(" "))
                word += ' ';
            previous = ' ';
            continue;
        }
        const bool breakBefore = word.EndsWith(" ") || ((IsCjk(c) || IsCjk(previous)) &&
                                                        kClosing.Find(c) == wxNOT_FOUND &&
                                                        kOpening.Find(previous) == wxNOT_FOUND);
        if (breakBefore && !word.empty()) {
            AddBreakableWord(word);
            word.clear();
        }
        word += c;
        previous = c;
    }
    if (!word.empty())
        AddBreakableWord(word);
}

void PrintParser::AddBreakableWord(const wxString& word)
{
    auto* cell = new wxHtmlWordCell(word, *GetDC());
    ApplyStateToCell(cell);
    GetContainer()->InsertCell(cell);
}
