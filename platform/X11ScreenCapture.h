#pragma once
// The screen of an X display, captured from its root window and encoded as
// JPEG. Without a display (a console session, the tests) there is no screen
// and every capture reports that.

#include "platform/Platform.h"

namespace platform {

class X11ScreenCapture : public IScreenCapture {
public:
    // The quality the screenshots of the error record are encoded with.
    static constexpr int kQuality = 75;

    // `display` is a DISPLAY value; empty when there is none.
    explicit X11ScreenCapture(const wxString& display) : display_(display) {}

    bool Capture(ScreenImage& image, wxString& error) override;

private:
    wxString display_;
};

}  // namespace platform
