#pragma once
// Splits a text on a whole delimiter string. Two adjacent delimiters give an
// empty token between them; a delimiter at the very end gives no further
// token; occurrences do not overlap (a%%%b on "%%" gives "a", then "%b").

#include <wx/string.h>

class MessageTokenizer {
public:
    // The text must outlive the tokenizer.
    MessageTokenizer(const wxString& text, const wxString& delimiter);

    bool HasMoreTokens() const;
    // The empty text once the end has been reached.
    wxString GetNextToken();

private:
    const wxString& text_;
    wxString delimiter_;
    size_t position_ = 0;
};
