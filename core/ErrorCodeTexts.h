#pragma once
// The English texts of the error codes that cross the message layer or end a
// run: harness codes 1000-1032, controller codes 2000-2016, script codes
// 3000-3002. Users build one where they need a text and drop it afterwards.
//
// A text is a message, never a format: the placeholder in the text of 1026 is
// left as it stands, and callers log a text through "%s".

#include <wx/string.h>

#include <unordered_map>

class ErrorCodeTexts {
public:
    ErrorCodeTexts();

    // The text of the code; the empty text for a code without an entry.
    wxString GetText(int code) const;
    bool Contains(int code) const;

private:
    std::unordered_map<int, wxString> texts_;
};
