// Window activation and input grabs against a private X server that the test
// starts (Xvfb on a free display number) and stops again; the user's own
// display is never touched.
#include "platform/LinuxInputBlocker.h"
#include "platform/X11Session.h"
#include "tests/support/PrivateXServer.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

using platform::ActivateX11Window;
using platform::LinuxInputBlocker;
using platform::X11InputGrab;

namespace {

class X11SessionTest : public testsupport::PrivateXServerTest {
protected:
    // A mapped top-level window with an ASCII WM_NAME and a UTF-8 _NET_WM_NAME.
    Window MakeWindow(const char* wmName, const std::string& netName)
    {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
        XStoreName(display, window, wmName);
        if (!netName.empty()) {
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                            XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(netName.data()), static_cast<int>(netName.size()));
        }
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }

    // Whether another client could take the keyboard now.
    bool KeyboardFree()
    {
        const int result = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
        return result == GrabSuccess;
    }
};

}  // namespace

TEST_F(X11SessionTest, ActivatesOnlyAWindowWithExactlyThatTitle)
{
    MakeWindow("Tidewell 2014 1.5.3.72", std::string());
    MakeWindow("ascii fallback", "Gr\xc3\xbc\xc3\x9f" "e");
    EXPECT_TRUE(ActivateX11Window(Name(), "Tidewell 2014 1.5.3.72"));
    EXPECT_TRUE(ActivateX11Window(Name(), wxString::FromUTF8("Grüße")));  // _NET_WM_NAME before WM_NAME
    EXPECT_FALSE(ActivateX11Window(Name(), "ascii fallback"));
    EXPECT_FALSE(ActivateX11Window(Name(), "Tidewell 2014"));
    EXPECT_FALSE(ActivateX11Window(":65000", "Tidewell 2014 1.5.3.72"));  // no such display
}

TEST_F(X11SessionTest, AsksTheWindowManagerToActivateItsClient)
{
    // The test client plays the window manager: it lists the client and
    // receives the requests sent to the root window.
    const Window root = DefaultRootWindow(display);
    const Window other = MakeWindow("Other", std::string());
    const Window target = MakeWindow("Tidewell 2014 Result Browser", std::string());
    const Window clients[] = {other, target};
    XChangeProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(clients), 2);
    XSelectInput(display, root, SubstructureRedirectMask);
    XSync(display, False);

    ASSERT_TRUE(ActivateX11Window(Name(), "Tidewell 2014 Result Browser"));
    XSync(display, False);
    bool requested = false;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        requested = requested || (event.type == ClientMessage && event.xclient.window == target &&
                                  event.xclient.message_type == XInternAtom(display, "_NET_ACTIVE_WINDOW", False));
    }
    EXPECT_TRUE(requested);
    XSelectInput(display, root, NoEventMask);
    XDeleteProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False));
    XSync(display, False);
}

TEST_F(X11SessionTest, GrabHoldsKeyboardAndPointerUntilReleased)
{
    ASSERT_TRUE(KeyboardFree());
    wxString error;
    std::unique_ptr<X11InputGrab> grab = X11InputGrab::Start(Name(), error);
    ASSERT_NE(nullptr, grab) << error;
    EXPECT_FALSE(KeyboardFree());
    // A second grab while the first holds is refused with a reason.
    EXPECT_EQ(nullptr, X11InputGrab::Start(Name(), error));
    EXPECT_FALSE(error.empty());
    grab->Release();
    EXPECT_TRUE(KeyboardFree());
}

TEST_F(X11SessionTest, InputBlockerGrabsWhileBlocked)
{
    LinuxInputBlocker blocker{Name()};
    blocker.Block(true);
    blocker.Block(true);
    EXPECT_TRUE(blocker.IsBlocked());
    EXPECT_FALSE(KeyboardFree());
    blocker.Block(false);
    EXPECT_FALSE(blocker.IsBlocked());
    EXPECT_TRUE(KeyboardFree());
}
