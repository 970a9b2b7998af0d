#pragma once
// Everything the platform layer asks of an X display. Each function opens its
// own connection to the display named (a DISPLAY value), so that it works
// from any thread and never disturbs the toolkit's own connection.

#include "platform/MachineSettings.h"

#include <wx/string.h>

#include <memory>
#include <vector>

namespace platform {

// Finds a top-level window whose title (_NET_WM_NAME, else WM_NAME) equals
// `title` exactly and asks the window manager to activate it. False when the
// display cannot be opened or no such window exists.
bool ActivateX11Window(const wxString& display, const wxString& title);

// The pixels of the root window of the display's default screen: `rgb` gets
// width x height pixels of three bytes (red, green, blue), row by row from the
// top. False, with the reason in `error`, when the display cannot be opened
// or read, or its pixels are not true colour.
bool CaptureX11Screen(const wxString& display, int& width, int& height, std::vector<unsigned char>& rgb,
                      wxString& error);

// Keyboard and pointer grabbed on the root window: no other client receives
// input while the grab lasts. The grab ends with Release or the destructor.
class X11InputGrab {
public:
    struct Connection;  // a display connection of our own, opaque outside this facility

    ~X11InputGrab();
    // A grab on the display; nullptr (with the reason in `error`) when the
    // display cannot be opened or another client holds a grab.
    static std::unique_ptr<X11InputGrab> Start(const wxString& display, wxString& error);
    void Release();

private:
    explicit X11InputGrab(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

// The size in pixels of the display's default screen; false when the display
// cannot be opened.
bool X11ScreenSize(const wxString& display, int& width, int& height);

// Whether a compositing manager draws the display's default screen: it owns
// the selection _NET_WM_CM_S<screen number> while it runs. False when the
// display cannot be opened.
bool X11CompositingManagerRuns(const wxString& display, bool& runs);

// The idle time-outs that the X server itself keeps, in seconds, 0 meaning
// never: its screen saver's, and the time after which display power
// management turns the display off (its earliest stage; 0 while it is
// disabled). kNotSupported without a display, or for the display time-out
// without the power management extension; kFailed for a value the server
// cannot hold. A desktop that runs a screen saver or a power manager of its
// own may override what the server keeps.
SettingAccess GetX11ScreenSaverTimeout(const wxString& display, long& seconds);
SettingAccess SetX11ScreenSaverTimeout(const wxString& display, long seconds);
SettingAccess GetX11DisplayOffTimeout(const wxString& display, long& seconds);
SettingAccess SetX11DisplayOffTimeout(const wxString& display, long seconds);

}  // namespace platform
