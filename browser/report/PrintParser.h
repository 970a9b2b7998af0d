#pragma once
// The HTML parser of the printed report. It parses as the engine's own does,
// except that Chinese (and other CJK) text, which has no spaces, may break
// between any two of its characters, so that it wraps within the page: each
// character becomes a word of its own, except that closing punctuation stays
// with the character before it and opening punctuation with the one after.

#include <wx/html/winpars.h>

class PrintParser : public wxHtmlWinParser {
public:
    // Whether `c` is written without spaces between words.
    static bool IsCjk(wxUniChar c);

protected:
    void AddText(const wxString& text) override;

private:
    // Appends one word cell that a line may break before.
    void AddBreakableWord(const wxString& word);
};
