#pragma once
// A panel that carries a picture, over which the program's image buttons and
// texts are drawn as if they had no background of their own. A panel without
// a picture placed on a picture panel copies the part of its parent's picture
// under it on its first paint and keeps it, so it looks transparent. Every
// mouse event is passed on to the parent in the parent's coordinates, so a
// window drawn from pictures can be dragged by any point of them.

#include <wx/bitmap.h>
#include <wx/panel.h>

class wxImagePanel : public wxPanel {
public:
    // A picture that cannot be loaded is dropped: the panel then has none.
    wxImagePanel(wxWindow* parent, wxWindowID id, const wxString& picturePath,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxBORDER_NONE, const wxString& name = "panel");

    bool LoadImage(const wxString& path);
    void SetImage(const wxBitmap& picture);
    // The part of the picture inside the rectangle, clipped to the picture;
    // invalid without a picture or when nothing of it lies on the picture.
    wxBitmap GetSubBitmap(const wxRect& rectangle) const;
    wxSize GetImageSize() const;
    bool HasImage() const { return picture_.IsOk(); }
    // A panel without a picture takes the part of its parent's picture under
    // it as its own, when the parent is a picture panel with one. True when
    // the panel has a picture afterwards.
    bool EnsurePicture();

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);

    wxBitmap picture_;
    wxWindow* parent_;
};

// The picture panel that a control lies on, or null when its parent is none.
wxImagePanel* PicturePanelOf(const wxWindow* control);

// Queues the mouse event to the window's parent with the window's position
// added to its coordinates.
void PassMouseToParent(wxWindow& window, const wxMouseEvent& event);
