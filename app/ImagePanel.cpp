/*
 * A panel that loads a PNG picture, or is given one, and paints it through a buffered paint
 * context over its parent's background colour. A panel without a picture borrows, on paint, the
 * part of its parent picture panel's picture that lies under it, and keeps that part from then on.
 * Every mouse event the panel gets is cloned and queued to its parent, with the panel's position
 * added to its coordinates.
 */
#include "app/ImagePanel.h"

#include "core/ui/IconResources.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/log.h>

namespace {

// Each of these types is bound to OnMouse, so every click, move, wheel turn and enter or leave
// event reaches the parent too.
const wxEventTypeTag<wxMouseEvent> kMouseEvents[] = {
    wxEVT_LEFT_DOWN,   wxEVT_LEFT_UP,     wxEVT_LEFT_DCLICK,  wxEVT_MIDDLE_DOWN,  wxEVT_MIDDLE_UP,
    wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,    wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
    wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL,
};

}  // namespace

wxImagePanel::wxImagePanel(wxWindow* parent, wxWindowID id, const wxString& picturePath, const wxPoint& position,
                           const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name), parent_(parent)
{
    // The paint handler clears and fills the whole panel itself, which the paint background style
    // requires when wxAutoBufferedPaintDC is used.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!picturePath.empty())
        LoadImage(picturePath);
    Bind(wxEVT_PAINT, &wxImagePanel::OnPaint, this);
    for (const auto& type : kMouseEvents)
        Bind(type, &wxImagePanel::OnMouse, this);
}

bool wxImagePanel::LoadImage(const wxString& path)
{
    EnsurePictureHandlers();
    // While this object is in scope, wxWidgets' error messages are suppressed, so a failed
    // LoadFile shows no message box.
    wxLogNull quiet;  // a missing picture leaves the panel plain, without a box
    wxImage image;
    if (!wxFileExists(path) || !image.LoadFile(path, wxBITMAP_TYPE_PNG)) {
        wxLogVerbose("Picture %s is not installed", path);
        // A failed load also drops any picture loaded earlier, so HasImage is false afterwards.
        picture_ = wxBitmap();
        return false;
    }
    SetImage(wxBitmap(image));
    return true;
}

void wxImagePanel::SetImage(const wxBitmap& picture)
{
    picture_ = picture;
    Refresh();
}

wxBitmap wxImagePanel::GetSubBitmap(const wxRect& rectangle) const
{
    if (!picture_.IsOk())
        return wxBitmap();
    // The rectangle is clipped to the picture first; on a 100x50 picture, (90,10,20,20) becomes
    // (90,10,10,20).
    const wxRect part = rectangle.Intersect(wxRect(GetImageSize()));
    if (part.IsEmpty())
        return wxBitmap();
    return picture_.GetSubBitmap(part);
}

wxSize wxImagePanel::GetImageSize() const
{
    return picture_.IsOk() ? picture_.GetSize() : wxSize(0, 0);
}

bool wxImagePanel::EnsurePicture()
{
    if (picture_.IsOk())
        return true;
    wxImagePanel* parent = PicturePanelOf(this);
    // The parent may have no picture of its own and borrow one from its own parent, so the call
    // climbs the chain of picture panels.
    if (!parent || !parent->EnsurePicture())
        return false;
    const wxRect own(GetPosition(), GetSize());
    const wxBitmap part = parent->GetSubBitmap(own);
    // A part smaller than the panel, as when the panel reaches past its parent's picture, is
    // refused, so the panel never keeps a partial picture. The next paint tries again.
    if (!part.IsOk() || part.GetSize() != own.GetSize())
        return false;
    // The part is kept, so later changes to the parent's picture do not reach this panel.
    picture_ = part;
    return true;
}

void wxImagePanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Without any picture the panel takes its parent's colour, as if it had
    // no background of its own.
    const wxWindow* parent = PicturePanelOf(this);
    dc.SetBackground(wxBrush(parent ? parent->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
    if (EnsurePicture())
        dc.DrawBitmap(picture_, 0, 0, true);
}

void wxImagePanel::OnMouse(wxMouseEvent& event)
{
    PassMouseToParent(*this, event);
    // Skip lets the panel's own default handling run as well.
    event.Skip();
}

wxImagePanel* PicturePanelOf(const wxWindow* control)
{
    return control ? dynamic_cast<wxImagePanel*>(control->GetParent()) : nullptr;
}

void PassMouseToParent(wxWindow& window, const wxMouseEvent& event)
{
    wxWindow* parent = window.GetParent();
    // A top-level window's position is in screen coordinates, so its events are not passed on.
    if (!parent || window.IsTopLevel())
        return;
    // The queue takes ownership of the event it is given, so a heap copy is queued instead of the
    // event being handled now.
    auto* passed = static_cast<wxMouseEvent*>(event.Clone());
    const wxPoint offset = window.GetPosition();
    passed->m_x += offset.x;
    passed->m_y += offset.y;
    // The copy is made to look as if it came from the parent, so the parent's handlers see their
    // own id and object.
    passed->SetEventObject(parent);
    passed->SetId(parent->GetId());
    parent->GetEventHandler()->QueueEvent(passed);
}
