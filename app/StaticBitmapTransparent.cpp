/*
 * Draws an image button whose four state pictures are blended once over the part of the panel
 * picture beneath it and then drawn as they are. Setting a picture clears blended_, and the next
 * paint runs CompositeAll, which replaces each slot with its blend and shows the picture of the
 * current state again. Until that blend, Ignores makes all four mouse handlers return at once. The
 * mouse handlers move state_ through Press, Release and Hover, each of which shows its picture
 * through ShowPicture, and every left release queues a wxEVT_BUTTON to the parent.
 */
#include "app/StaticBitmapTransparent.h"

#include "app/ImagePanel.h"

#include <wx/dcclient.h>

namespace {

struct Pixel {
    unsigned red, green, blue, alpha;
};

// An invalid image or a point outside it gives transparent black, so a missing background part
// blends as nothing; an image without alpha counts as opaque (255).
Pixel PixelAt(const wxImage& image, int x, int y)
{
    if (!image.IsOk() || x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return {0, 0, 0, 0};
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
            image.HasAlpha() ? image.GetAlpha(x, y) : 255u};
}

// The sum is at most 255³, so the quotient fits a byte. For example, fa 128, foreground 200,
// background 0 with ga 255 gives 128·200·255 / 65025 = 100.
unsigned char BlendChannel(unsigned foreground, unsigned fa, unsigned background, unsigned ga)
{
    return static_cast<unsigned char>((ga * background * (255 - fa) + fa * foreground * 255) / (255 * 255));
}

}  // namespace

wxImage BlendOverBackground(const wxImage& foreground, const wxImage& backgroundPart, const wxRect& rectangle,
                            const wxSize& pictureSize)
{
    const int w = rectangle.GetWidth();
    const int h = rectangle.GetHeight();
    // The background part starts at this clipped rectangle's corner. For example, a rectangle at x
    // = -5 over a picture starting at 0 reads background column 0 for x = 0, and opaque black for
    // x = -5 to -1.
    const wxRect onPicture = rectangle.Intersect(wxRect(pictureSize));
    wxImage result(w, h);
    // Without an alpha channel the SetAlpha calls below would have nothing to write to.
    result.InitAlpha();
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const int x = rectangle.x + i;
            const int y = rectangle.y + j;
            Pixel back{0, 0, 0, 255};
            if (onPicture.Contains(x, y))
                back = PixelAt(backgroundPart, x - onPicture.x, y - onPicture.y);
            const Pixel fore = PixelAt(foreground, i, j);
            // An opaque foreground gives 255, and a transparent one keeps the background's alpha.
            // Foreground alpha 128 over alpha 0 gives 128·255/255 = 128.
            const unsigned alpha = ((255 - fore.alpha) * back.alpha + fore.alpha * 255) / 255;
            result.SetRGB(i, j, BlendChannel(fore.red, fore.alpha, back.red, back.alpha),
                          BlendChannel(fore.green, fore.alpha, back.green, back.alpha),
                          BlendChannel(fore.blue, fore.alpha, back.blue, back.alpha));
            result.SetAlpha(i, j, static_cast<unsigned char>(alpha));
        }
    }
    return result;
}

// With a valid bitmap, all four slots start as it. With the paint background style, OnPaint alone
// draws the window; double clicks also press, so a quick second click is not lost.
wxStaticBitmapTransparent::wxStaticBitmapTransparent(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                                                     const wxPoint& position, const wxSize& size, long style,
                                                     const wxString& name)
    : wxWindow(parent, id, position, size, style | wxBORDER_NONE, name), parent_(parent)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (bitmap.IsOk()) {
        normal_ = hover_ = pressed_ = disabled_ = bitmap;
        ShowPicture(normal_);
    }
    Bind(wxEVT_PAINT, &wxStaticBitmapTransparent::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &wxStaticBitmapTransparent::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &wxStaticBitmapTransparent::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &wxStaticBitmapTransparent::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &wxStaticBitmapTransparent::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &wxStaticBitmapTransparent::OnLeftUp, this);
}

// Release, not just Refresh, so a pressed toggle is let go and the window takes the new picture's
// size.
void wxStaticBitmapTransparent::SetBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    normal_ = bitmap;
    blended_ = false;
    Release();
}

void wxStaticBitmapTransparent::SetHoverBitmap(const wxBitmap& bitmap)
{
    StorePicture(hover_, bitmap);
}

void wxStaticBitmapTransparent::SetPressedBitmap(const wxBitmap& bitmap)
{
    StorePicture(pressed_, bitmap);
}

void wxStaticBitmapTransparent::SetDisabledBitmap(const wxBitmap& bitmap)
{
    StorePicture(disabled_, bitmap);
}

// shown_ is not touched here; the new picture reaches the screen when the next paint blends all
// slots and shows the current state again.
void wxStaticBitmapTransparent::StorePicture(wxBitmap& slot, const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    slot = bitmap;
    blended_ = false;
    Refresh();
}

void wxStaticBitmapTransparent::Press()
{
    ShowPicture(pressed_);
    state_ = kPressed;
}

void wxStaticBitmapTransparent::Release()
{
    ShowPicture(normal_);
    state_ = kNormal;
}

void wxStaticBitmapTransparent::Hover()
{
    ShowPicture(hover_);
    state_ = kHover;
}

void wxStaticBitmapTransparent::Disable()
{
    ShowPicture(disabled_);
    state_ = kDisabled;
}

// An invalid picture leaves shown_ as it was, while the caller still changes state_. The minimum
// size is set too, so sizers keep the picture's size.
void wxStaticBitmapTransparent::ShowPicture(const wxBitmap& picture)
{
    if (!picture.IsOk())
        return;
    shown_ = picture;
    const wxSize size = picture.GetSize();
    if (GetSize() != size) {
        SetSize(size);
        SetMinSize(size);
    }
    Refresh();
}

// Without a panel the picture is returned unblended. An invalid sub-bitmap becomes an empty
// wxImage, which PixelAt reads as transparent.
wxBitmap wxStaticBitmapTransparent::Composite(const wxBitmap& picture) const
{
    wxImagePanel* panel = PicturePanelOf(this);
    if (!panel || !picture.IsOk())
        return picture;
    panel->EnsurePicture();
    const wxRect rectangle(GetPosition(), picture.GetSize());
    const wxBitmap part = panel->GetSubBitmap(rectangle);
    return wxBitmap(BlendOverBackground(picture.ConvertToImage(), part.IsOk() ? part.ConvertToImage() : wxImage(),
                                        rectangle, panel->GetImageSize()));
}

// blended_ keeps a second pass from blending the background in again; showing the state anew makes
// shown_ the blended bitmap.
void wxStaticBitmapTransparent::CompositeAll()
{
    normal_ = Composite(normal_);
    hover_ = Composite(hover_);
    pressed_ = Composite(pressed_);
    disabled_ = Composite(disabled_);
    blended_ = true;
    switch (state_) {
    case kNormal:
        Release();
        break;
    case kHover:
        Hover();
        break;
    case kPressed:
        Press();
        break;
    case kDisabled:
        Disable();
        break;
    }
}

void wxStaticBitmapTransparent::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // Without a normal picture nothing is blended, so the button keeps ignoring the mouse.
    if (!blended_ && normal_.IsOk())
        CompositeAll();
    if (shown_.IsOk())
        dc.DrawBitmap(shown_, 0, 0, true);
}

void wxStaticBitmapTransparent::OnEnter(wxMouseEvent&)
{
    if (Ignores())
        return;
    mouseInside_ = true;
    if (state_ != kPressed)
        Hover();
}

void wxStaticBitmapTransparent::OnLeave(wxMouseEvent&)
{
    if (Ignores())
        return;
    mouseInside_ = false;
    // A plain button always returns to normal. A toggle leaves a press from an earlier click
    // standing, but drops one made by this click.
    if (!toggle_ || state_ == kHover || (state_ == kPressed && pressedByThisClick_))
        Release();
    pressedByThisClick_ = false;
}

void wxStaticBitmapTransparent::OnLeftDown(wxMouseEvent&)
{
    if (Ignores())
        return;
    LeftDown();
}

// On a toggle that is already pressed, the press stands and the flag stays false, so the release
// turns it off. A toggle in the normal state is not pressed at all.
void wxStaticBitmapTransparent::LeftDown()
{
    downSeen_ = true;
    if (!toggle_) {
        Press();
    } else if (state_ == kPressed) {
        pressedByThisClick_ = false;
    } else if (state_ == kHover) {
        Press();
        pressedByThisClick_ = true;
    }
}

void wxStaticBitmapTransparent::OnLeftUp(wxMouseEvent&)
{
    if (Ignores())
        return;
    // A release without a down seen in this window is handled as if the down had come first.
    if (!downSeen_)
        LeftDown();
    // A toggle pressed by this click stays pressed; an already pressed toggle goes to hover or
    // normal, which turns it off.
    if (!toggle_ || !pressedByThisClick_) {
        if (mouseInside_)
            Hover();
        else
            Release();
    }
    pressedByThisClick_ = false;
    if (parent_) {
        // The event is queued, so the parent handles it after this handler returns, even when the
        // mouse has left the button.
        auto* click = new wxCommandEvent(wxEVT_BUTTON, GetId());
        click->SetEventObject(this);
        parent_->GetEventHandler()->QueueEvent(click);
    }
    downSeen_ = false;
}
