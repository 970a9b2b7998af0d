#include "app/StaticTextTransparent.h"

#include "app/ImagePanel.h"

#include <wx/dcbuffer.h>

wxStaticTextTransparent::wxStaticTextTransparent(wxWindow* parent, wxWindowID id, const wxString& label,
                                                 const wxPoint& position, const wxSize& size, long style,
                                                 const wxString& name)
    : wxWindow(parent, id, position, size, style | wxBORDER_NONE, name), label_(label), parent_(parent)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (size == wxDefaultSize)
        SetInitialSize();
    Bind(wxEVT_PAINT, &wxStaticTextTransparent::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &wxStaticTextTransparent::OnLeftUp, this);
}

void wxStaticTextTransparent::SetLabel(const wxString& label)
{
    label_ = label;
    InvalidateBestSize();
    Refresh();
}

wxSize wxStaticTextTransparent::DoGetBestSize() const
{
    return GetTextExtent(label_);
}

void wxStaticTextTransparent::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    wxImagePanel* panel = PicturePanelOf(this);
    if (panel && panel->EnsurePicture()) {
        const wxBitmap part = panel->GetSubBitmap(wxRect(GetPosition(), GetSize()));
        if (part.IsOk())
            dc.DrawBitmap(part, 0, 0, true);
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    const int x = HasFlag(wxALIGN_RIGHT) ? GetClientSize().GetWidth() - dc.GetTextExtent(label_).GetWidth() : 0;
    dc.DrawText(label_, x, 0);
}

void wxStaticTextTransparent::OnLeftUp(wxMouseEvent& event)
{
    if (parent_)
        PassMouseToParent(*this, event);
}
