/*
 * Keeps the whole label and gives the base class the longest start of it that fits, removing one
 * character at a time until its text extent fits.
 */
#include "app/StaticTextClipped.h"

wxStaticTextClipped::wxStaticTextClipped(wxWindow* parent, const wxString& label)
    : wxStaticText(parent, wxID_ANY, wxString())
{
    SetLabel(label);
}

void wxStaticTextClipped::SetLabel(const wxString& text)
{
    full_ = text;
    const int available = GetParent()->GetSize().GetWidth() - GetPosition().x - 8;
    wxString shown = text;
    while (!shown.empty() && GetTextExtent(shown).GetWidth() > available)
        shown.RemoveLast();
    wxStaticText::SetLabel(shown);
}
