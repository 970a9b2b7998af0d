#pragma once
// A static text that shows as much of its label as fits between its left edge
// and 8 pixels before its parent's right edge, cut off at the right without
// a mark, and still hands back the whole label.

#include <wx/stattext.h>

class wxStaticTextClipped : public wxStaticText {
public:
    wxStaticTextClipped(wxWindow* parent, const wxString& label);

    void SetLabel(const wxString& text) override;
    wxString GetLabel() const override { return full_; }

private:
    wxString full_;
};
