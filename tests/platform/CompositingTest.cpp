// Whether a compositing manager draws the screen, against a private X server.
#include "platform/X11Session.h"
#include "tests/support/PrivateXServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace {

class CompositingTest : public testsupport::PrivateXServerTest {};

TEST_F(CompositingTest, AManagerRunsWhileItOwnsTheScreensSelection)
{
    bool runs = true;
    ASSERT_TRUE(platform::X11CompositingManagerRuns(Name(), runs));
    EXPECT_FALSE(runs);

    const Window manager = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    XSetSelectionOwner(display, XInternAtom(display, selection.c_str(), False), manager, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(platform::X11CompositingManagerRuns(Name(), runs));
    EXPECT_TRUE(runs);
    XDestroyWindow(display, manager);
    XSync(display, False);
}

TEST(CompositingWithoutDisplayTest, WithoutADisplayThereIsNoAnswer)
{
    bool runs = false;
    EXPECT_FALSE(platform::X11CompositingManagerRuns("", runs));
    EXPECT_FALSE(platform::X11CompositingManagerRuns("unix:9999", runs));
}

}  // namespace
