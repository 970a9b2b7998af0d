/*
 * Paints multi-line text over the matching part of the panel picture. The best size is measured
 * with the same splitting into lines as the paint. Each paint clears the window to the parent's
 * background colour, draws the panel's sub-bitmap for the window's rectangle when there is one,
 * and then draws each line below the one before.
 */
#include "app/StaticTextTransparent.h"

#include "app/ImagePanel.h"

#include <wx/arrstr.h>
#include <wx/dcbuffer.h>

#include <algorithm>

wxStaticTextTransparent::wxStaticTextTransparent(wxWindow* parent, wxWindowID id, const wxString& label,
                                                 const wxPoint& position, const wxSize& size, long style,
                                                 const wxString& name)
    : wxWindow(parent, id, position, size, style | wxBORDER_NONE, name), label_(label), parent_(parent)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // With a default size, the window takes the size of its label.
    if (size == wxDefaultSize)
        SetInitialSize();
    Bind(wxEVT_PAINT, &wxStaticTextTransparent::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &wxStaticTextTransparent::OnLeftUp, this);
}

void wxStaticTextTransparent::SetLabel(const wxString& label)
{
    label_ = label;
    // Makes the next layout call DoGetBestSize again for the new label.
    InvalidateBestSize();
    Refresh();
}

wxSize wxStaticTextTransparent::DoGetBestSize() const
{
    if (!label_.Contains("\n"))
        return GetTextExtent(label_);
    // The drawing puts each line of a label under the one before it.
    wxSize size;
    for (const wxString& line : wxSplit(label_, '\n', '\0')) {
        // An empty line is measured as a space, so "a\n\nb" counts three lines of height.
        const wxSize extent = GetTextExtent(line.empty() ? wxString(" ") : line);
        size.x = std::max(size.x, extent.x);
        size.y += extent.y;
    }
    return size;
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
    int y = 0;
    for (const wxString& line : wxSplit(label_, '\n', '\0')) {
        const wxSize extent = dc.GetTextExtent(line.empty() ? wxString(" ") : line);
        // Each line ends at the client area's right edge.
        const int x = HasFlag(wxALIGN_RIGHT) ? GetClientSize().GetWidth() - extent.GetWidth() : 0;
        dc.DrawText(line, x, y);
        y += extent.GetHeight();
    }
}

void wxStaticTextTransparent::OnLeftUp(wxMouseEvent& event)
{
    // Passed on only when the window was given a parent.
    if (parent_)
        PassMouseToParent(*this, event);
}
