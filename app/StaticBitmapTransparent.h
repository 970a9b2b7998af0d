#pragma once
// An image button drawn over the picture of the panel it lies on: its four
// pictures (normal, hover, pressed, disabled) are blended over the panel's
// picture once, after each change of a picture, so that it looks as if it had
// no background of its own. It follows the mouse (hover, pressed), may work
// as a toggle, and queues a button-clicked command with its id to its parent
// on every release of the left button, wherever the mouse is then. A
// disabled button ignores the mouse.
//
// It is a window of its own (custom drawn), so that it receives mouse events
// and paints over the panel on every toolkit.

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

class wxStaticBitmapTransparent : public wxWindow {
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

    wxStaticBitmapTransparent(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                              const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                              long style = 0, const wxString& name = "staticBitmap");

    // A valid bitmap becomes the normal picture and is shown; the button
    // returns to normal (a toggle is released).
    void SetBitmap(const wxBitmap& bitmap);
    void SetHoverBitmap(const wxBitmap& bitmap);
    void SetPressedBitmap(const wxBitmap& bitmap);
    void SetDisabledBitmap(const wxBitmap& bitmap);
    void SetToggle() { toggle_ = true; }

    void Press();
    void Release();
    void Hover();
    void Disable();

    bool IsPressed() const { return state_ == kPressed; }
    bool IsDisabled() const { return state_ == kDisabled; }
    bool IsToggle() const { return toggle_; }
    State GetState() const { return state_; }
    // The picture of the current state as it is drawn.
    const wxBitmap& GetShownBitmap() const { return shown_; }

    bool AcceptsFocus() const override { return false; }

private:
    // A valid picture is kept in the slot, to be blended on the next paint.
    void StorePicture(wxBitmap& slot, const wxBitmap& bitmap);
    void CompositeAll();
    wxBitmap Composite(const wxBitmap& picture) const;
    void ShowPicture(const wxBitmap& picture);
    void OnPaint(wxPaintEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void LeftDown();
    bool Ignores() const { return state_ == kDisabled || !blended_; }

    wxBitmap normal_;
    wxBitmap hover_;
    wxBitmap pressed_;
    wxBitmap disabled_;
    wxBitmap shown_;
    State state_ = kNormal;
    wxWindow* parent_;
    bool blended_ = false;
    bool mouseInside_ = false;
    bool toggle_ = false;
    bool downSeen_ = false;
    bool pressedByThisClick_ = false;
};

// A button picture blended over the background that lies under it: the
// button's rectangle in the panel, the panel picture's size and the part of
// the picture inside the rectangle (clipped to the picture; may be invalid).
// Where the rectangle leaves the picture the background is opaque black.
// Each pixel: with f and g the foreground's and background's alpha over 255,
// alpha = ((1 - f) g + f) 255 and colour = (g bg/255 (1 - f) + f fg/255) 255,
// truncated; computed exactly, so an opaque pixel keeps its colour.
wxImage BlendOverBackground(const wxImage& foreground, const wxImage& backgroundPart, const wxRect& rectangle,
                            const wxSize& pictureSize);
