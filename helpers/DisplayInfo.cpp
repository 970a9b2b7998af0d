// display-info: the screen of the running X display (DISPLAY), for the
// system-information library, which must not link the display libraries
// into the process that loads it. Prints
//
//   display=<the DISPLAY value>
//   resolution=<width> x <height>
//   size=<width in mm> x <height in mm>      (only when the server knows it)
//
// Exit codes: 0 printed; 1 no display could be opened.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main()
{
    const char* name = std::getenv("DISPLAY");
    Display* display = name && *name ? XOpenDisplay(name) : nullptr;
    if (!display) {
        std::fprintf(stderr, "display-info: no X display to open\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    std::printf("display=%s\n", name);
    std::printf("resolution=%d x %d\n", DisplayWidth(display, screen), DisplayHeight(display, screen));
    const int widthMm = DisplayWidthMM(display, screen);
    const int heightMm = DisplayHeightMM(display, screen);
    if (widthMm > 0 && heightMm > 0)
        std::printf("size=%d x %d\n", widthMm, heightMm);
    XCloseDisplay(display);
    return 0;
}
