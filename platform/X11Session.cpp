/*
 * Talks to an X display to capture its screen, activate a window by title, grab keyboard and
 * pointer, read its size and whether a compositing manager runs, and read or set its screen-saver
 * and power-management time-outs. Each function opens a connection of its own from the display
 * name and closes it on return, except a grab, which keeps its connection until Release, as
 * closing it ends the grab. Requests run under an ErrorTrap, so these calls take one mutex in turn
 * while Xlib's error handler is swapped for one that drops errors.
 */
#include "platform/X11Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/dpms.h>

#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace {

// Returning drops the error, and the process goes on instead of exiting.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// While our requests run, protocol errors (a window that vanishes between
// listing and reading it) are ignored instead of ending the process, which is
// what Xlib does by default. The handler is process-wide, so our requests are
// serialised and the previous handler comes back right after them.
class ErrorTrap {
public:
    // The lock is taken before the handler is swapped, and the destructor body puts the old
    // handler back before guard_ releases the lock, so trapped calls never see each other's
    // handler.
    ErrorTrap() : guard_(Lock()), previous_(XSetErrorHandler(IgnoreError)) {}
    ~ErrorTrap() { XSetErrorHandler(previous_); }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    std::lock_guard<std::mutex> guard_;
    int (*previous_)(Display*, XErrorEvent*);
};

}  // namespace

// Owns one display connection; destroying it closes the display, which also ends any grab made on
// it.
struct X11InputGrab::Connection {
    Display* display;
    explicit Connection(Display* d) : display(d) {}
    ~Connection() { XCloseDisplay(display); }
};

namespace {

// A connection that closes itself; null when the display cannot be opened.
std::unique_ptr<X11InputGrab::Connection> Open(const wxString& name)
{
    // XOpenDisplay is not called on an empty name, since it would fall back to the DISPLAY
    // environment variable.
    if (name.empty())
        return nullptr;
    Display* display = XOpenDisplay(name.utf8_str());
    return display ? std::make_unique<X11InputGrab::Connection>(display) : nullptr;
}

// The items of a window property of the given type and 32-bit format.
std::vector<Window> WindowListProperty(Display* display, Window window, const char* name)
{
    std::vector<Window> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    // At most 1 << 16 items are asked for (the length counts 32-bit units); anything beyond stays
    // unread.
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, XA_WINDOW, &type, &format, &count,
                           &remaining, &data) == Success && data) {
        // Xlib hands format-32 items over as longs, the size of Window, so the buffer can be
        // copied as Window values.
        if (type == XA_WINDOW && format == 32) {
            const Window* items = reinterpret_cast<const Window*>(data);
            windows.assign(items, items + count);
        }
        XFree(data);
    }
    return windows;
}

wxString WindowTitle(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    // _NET_WM_NAME in UTF-8 comes first; an empty or differently typed one falls through to the
    // older WM_NAME below.
    if (XGetWindowProperty(display, window, netName, 0, 1 << 16, False, utf8, &type, &format, &count, &remaining,
                           &data) == Success && data) {
        const wxString title = type == utf8 && format == 8
            ? wxString::FromUTF8(reinterpret_cast<const char*>(data), count) : wxString();
        XFree(data);
        if (!title.empty())
            return title;
    }
    XTextProperty text;
    wxString title;
    if (XGetWMName(display, window, &text) && text.value) {
        char** list = nullptr;
        int items = 0;
        // A negative status means failure, while a non-negative one counts characters that could
        // not be converted, so the list is still usable.
        if (Xutf8TextPropertyToTextList(display, &text, &list, &items) >= Success && list) {
            if (items > 0)
                title = wxString::FromUTF8(list[0]);
            XFreeStringList(list);
        }
        XFree(text.value);
    }
    return title;
}

// The top-level windows: the window manager's client list, or without a
// window manager the mapped children of the root window.
std::vector<Window> TopLevelWindows(Display* display, Window root, bool& managed)
{
    // An empty _NET_CLIENT_LIST is taken to mean no window manager, and `managed` tells the caller
    // which way to activate.
    std::vector<Window> windows = WindowListProperty(display, root, "_NET_CLIENT_LIST");
    managed = !windows.empty();
    if (managed)
        return windows;
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // Every child of the root is listed, mapped or not.
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

}  // namespace

namespace {

// One colour channel of a true-colour pixel, scaled to 8 bits.
class Channel {
public:
    // Finds where the channel's field starts and its largest value: for the mask 0xF800 the shift
    // is 11 and max_ is 31.
    explicit Channel(unsigned long mask) : mask_(mask)
    {
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift_;
        }
        max_ = mask;
    }
    unsigned char Of(unsigned long pixel) const
    {
        // Scales the field to 0..255: with that mask a field value of 31 gives 255 and 16 gives
        // 131.
        return max_ == 0 ? 0 : static_cast<unsigned char>(((pixel & mask_) >> shift_) * 255 / max_);
    }

private:
    unsigned long mask_;
    int shift_ = 0;
    unsigned long max_ = 0;
};

}  // namespace

bool CaptureX11Screen(const wxString& displayName, int& width, int& height, std::vector<unsigned char>& rgb,
                      wxString& error)
{
    // Declared before the connection, so the display closes while the quiet handler and the lock
    // are still in place.
    const ErrorTrap trap;
    std::unique_ptr<X11InputGrab::Connection> connection = Open(displayName);
    if (!connection) {
        error = displayName.empty() ? wxString("there is no display") : "cannot open display " + displayName;
        return false;
    }
    Display* display = connection->display;
    const int screen = DefaultScreen(display);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
    // Only the root window of the default screen is read; other screens of the display are not
    // captured.
    XImage* image = XGetImage(display, RootWindow(display, screen), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) {
        error = "cannot read the screen of display " + displayName;
        return false;
    }
    // A zero mask means pixels are colour-map indices, for which no RGB is produced and the call
    // fails.
    const bool trueColour = image->red_mask != 0 && image->green_mask != 0 && image->blue_mask != 0;
    if (trueColour) {
        const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
        // Three bytes per pixel, rows top to bottom, red first; the size_t cast keeps width *
        // height from overflowing int.
        rgb.resize(static_cast<size_t>(width) * height * 3);
        unsigned char* out = rgb.data();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                *out++ = red.Of(pixel);
                *out++ = green.Of(pixel);
                *out++ = blue.Of(pixel);
            }
        }
    } else {
        error = "the screen of display " + displayName + " is not true colour";
    }
    // The image is freed on both paths; on failure rgb keeps what it held before.
    XDestroyImage(image);
    return trueColour;
}

bool ActivateX11Window(const wxString& displayName, const wxString& title)
{
    const ErrorTrap trap;
    std::unique_ptr<X11InputGrab::Connection> connection = Open(displayName);
    if (!connection)
        return false;
    Display* display = connection->display;
    const Window root = DefaultRootWindow(display);
    bool managed = false;
    // Only the first window whose title equals `title` exactly, case included, is activated.
    for (const Window window : TopLevelWindows(display, root, managed)) {
        if (WindowTitle(display, window) != title)
            continue;
        if (managed) {
            // With a window manager, a _NET_ACTIVE_WINDOW client message sent to the root asks it
            // to activate the window; without one the window is mapped and raised directly.
            XEvent event = {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = 1;  // the request comes from an application
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        } else {
            XMapRaised(display, window);
        }
        // Waits until the server has handled the request, before the connection closes on return.
        XSync(display, False);
        return true;
    }
    return false;
}

X11InputGrab::X11InputGrab(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

X11InputGrab::~X11InputGrab()
{
    Release();
}

std::unique_ptr<X11InputGrab> X11InputGrab::Start(const wxString& displayName, wxString& error)
{
    const ErrorTrap trap;
    std::unique_ptr<Connection> connection = Open(displayName);
    if (!connection) {
        error = wxString::Format("cannot open the display '%s'", displayName);
        return nullptr;
    }
    Display* display = connection->display;
    const Window root = DefaultRootWindow(display);
    // Both grabs target the root window without owner events, so while they last other clients get
    // no keys and none of the listed pointer events.
    const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    // Either refusal, such as AlreadyGrabbed when another client holds the keyboard, fails the
    // whole grab.
    if (keyboard != GrabSuccess || pointer != GrabSuccess) {
        error = wxString::Format("the display refused the grab (keyboard %d, pointer %d)", keyboard, pointer);
        return nullptr;  // closing the connection ends a partial grab
    }
    XSync(display, False);
    return std::unique_ptr<X11InputGrab>(new X11InputGrab(std::move(connection)));
}

void X11InputGrab::Release()
{
    // A second Release, or the destructor after one, does nothing, as the connection is already
    // gone.
    if (!connection_)
        return;
    const ErrorTrap trap;
    XUngrabPointer(connection_->display, CurrentTime);
    XUngrabKeyboard(connection_->display, CurrentTime);
    XSync(connection_->display, False);
    // Closing the connection ends the grabs even where the ungrab requests failed.
    connection_.reset();
}

// The default screen's size in pixels; false, with width and height untouched, when the display
// cannot be opened.
bool X11ScreenSize(const wxString& displayName, int& width, int& height)
{
    const ErrorTrap trap;
    std::unique_ptr<X11InputGrab::Connection> connection = Open(displayName);
    if (!connection)
        return false;
    const int screen = DefaultScreen(connection->display);
    width = DisplayWidth(connection->display, screen);
    height = DisplayHeight(connection->display, screen);
    return true;
}

bool X11CompositingManagerRuns(const wxString& displayName, bool& runs)
{
    const ErrorTrap trap;
    std::unique_ptr<X11InputGrab::Connection> connection = Open(displayName);
    // False means the display could not be opened, and `runs` is left as it was.
    if (!connection)
        return false;
    // A compositing manager owns the selection _NET_WM_CM_S<n> for screen n, such as _NET_WM_CM_S0
    // for screen 0; any owner counts as one running.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(connection->display));
    runs = XGetSelectionOwner(connection->display, XInternAtom(connection->display, selection.c_str(), False)) != None;
    return true;
}

namespace {

// The screen saver's time-out travels as a signed 16-bit number, the power
// management's as unsigned ones.
constexpr long kMaxScreenSaverSeconds = 32767;
constexpr long kMaxDpmsSeconds = 65535;

// Runs `work` on a connection of its own; kNotSupported when the display
// cannot be opened.
template <typename Work>
SettingAccess OnDisplay(const wxString& displayName, Work work)
{
    // The work runs inside the trap, so a request the server rejects is dropped and the work's own
    // result stands.
    const ErrorTrap trap;
    std::unique_ptr<X11InputGrab::Connection> connection = Open(displayName);
    if (!connection)
        return SettingAccess::kNotSupported;
    const SettingAccess result = work(connection->display);
    // Waits until the server has processed what the work sent, before the connection closes.
    XSync(connection->display, False);
    return result;
}

bool HasDpms(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    // DPMSCapable is asked only when the extension exists, so a server without it gets no request
    // it does not know.
    return DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display);
}

struct ScreenSaver {
    int timeout = 0;
    int interval = 0;
    int blanking = 0;
    int exposures = 0;
};

// Reads all four settings so that a setter can write back the ones it leaves alone.
ScreenSaver ScreenSaverOf(Display* display)
{
    ScreenSaver settings;
    XGetScreenSaver(display, &settings.timeout, &settings.interval, &settings.blanking, &settings.exposures);
    return settings;
}

}  // namespace

SettingAccess GetX11ScreenSaverTimeout(const wxString& displayName, long& seconds)
{
    return OnDisplay(displayName, [&](Display* display) {
        // A time-out of 0 means the screen saver is off, matching the 0 for never of
        // ITimeoutSetting.
        seconds = ScreenSaverOf(display).timeout;
        return SettingAccess::kDone;
    });
}

SettingAccess SetX11ScreenSaverTimeout(const wxString& displayName, long seconds)
{
    // Values outside 0..32767 fail before any display is opened.
    if (seconds < 0 || seconds > kMaxScreenSaverSeconds)
        return SettingAccess::kFailed;
    return OnDisplay(displayName, [&](Display* display) {
        // Only the time-out changes; the server's other screen-saver settings stay.
        const ScreenSaver current = ScreenSaverOf(display);
        XSetScreenSaver(display, static_cast<int>(seconds), current.interval, current.blanking, current.exposures);
        return SettingAccess::kDone;
    });
}

SettingAccess GetX11DisplayOffTimeout(const wxString& displayName, long& seconds)
{
    return OnDisplay(displayName, [&](Display* display) {
        // Without the extension, or on a server unable to manage power, the setting is unsupported
        // rather than failed.
        if (!HasDpms(display))
            return SettingAccess::kNotSupported;
        CARD16 level = 0;
        BOOL enabled = False;
        CARD16 standby = 0;
        CARD16 suspend = 0;
        CARD16 off = 0;
        if (!DPMSInfo(display, &level, &enabled) || !DPMSGetTimeouts(display, &standby, &suspend, &off))
            return SettingAccess::kFailed;
        // The earliest non-zero stage is when the display first leaves full power: for standby 0,
        // suspend 600 and off 300 the answer is 300.
        long earliest = 0;
        for (const CARD16 stage : {standby, suspend, off})
            if (stage > 0 && (earliest == 0 || stage < earliest))
                earliest = stage;
        // Disabled power management reads as 0, meaning never, whatever time-outs are stored.
        seconds = enabled ? earliest : 0;
        return SettingAccess::kDone;
    });
}

SettingAccess SetX11DisplayOffTimeout(const wxString& displayName, long seconds)
{
    if (seconds < 0 || seconds > kMaxDpmsSeconds)
        return SettingAccess::kFailed;
    return OnDisplay(displayName, [&](Display* display) {
        if (!HasDpms(display))
            return SettingAccess::kNotSupported;
        // All stages at once: the display goes dark at that time, not earlier.
        const CARD16 stage = static_cast<CARD16>(seconds);
        if (!DPMSSetTimeouts(display, stage, stage, stage))
            return SettingAccess::kFailed;
        // 0 also disables power management, so GetX11DisplayOffTimeout reads back 0; any other
        // value enables it.
        if (seconds > 0 ? !DPMSEnable(display) : !DPMSDisable(display))
            return SettingAccess::kFailed;
        return SettingAccess::kDone;
    });
}

}  // namespace platform
