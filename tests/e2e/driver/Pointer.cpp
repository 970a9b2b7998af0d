// Acts on the screen as a person at the notebook does, for the whole-run
// tests: moves the pointer and clicks, types text or presses a key, through
// the X server, so that the program under test receives real input. It also
// says which window a click at a place reaches: without a window manager
// nothing keeps a box or a window on its way out from lying over the control
// a test means to click, so a test clicks once the window it means is the
// top one there, as a person looks before clicking.
//
//   pointer click <x> <y>       left click at a screen position
//   pointer type <text>         types the text where the focus is
//   pointer key return          presses Return
//   pointer window-at <x> <y>   prints the title of the top-level window that
//                               a click at the position reaches (an empty
//                               line where it reaches none)
#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSettleMs = 200;

void Usage()
{
    std::fprintf(stderr, "usage: pointer click <x> <y> | type <text> | key return | window-at <x> <y>\n");
}

// The title of a window as its program set it, in UTF-8; empty when it has none.
std::string TitleOf(Display* display, Window window)
{
    std::string title;
    XTextProperty property = {};
    if (!XGetWMName(display, window, &property) || !property.value)
        return title;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list) {
        if (count > 0)
            title = list[0];
        XFreeStringList(list);
    }
    XFree(property.value);
    return title;
}

// The server's own answer to where a click at (x, y) goes: the top mapped
// child of the root window there, after the stacking order and the windows'
// shapes. Without a window manager that is the program's own window.
int WindowAt(long x, long y)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "pointer: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    int atX = 0, atY = 0;
    Window top = None;
    XTranslateCoordinates(display, root, root, static_cast<int>(x), static_cast<int>(y), &atX, &atY, &top);
    std::printf("%s\n", top == None ? "" : TitleOf(display, top).c_str());
    XCloseDisplay(display);
    return 0;
}

int Act(const std::vector<wxString>& args)
{
    const wxString verb = args.size() > 1 ? args[1] : wxString();
    wxUIActionSimulator sim;
    long x = 0, y = 0;
    if (verb == "click" && args.size() == 4 && args[2].ToLong(&x) && args[3].ToLong(&y)) {
        sim.MouseMove(static_cast<int>(x), static_cast<int>(y));
        wxMilliSleep(kSettleMs);
        sim.MouseClick();
    } else if (verb == "type" && args.size() == 3) {
        sim.Text(args[2].utf8_str());
    } else if (verb == "key" && args.size() == 3 && args[2] == "return") {
        sim.Char(WXK_RETURN);
    } else {
        Usage();
        return 2;
    }
    wxMilliSleep(kSettleMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<wxString> args(argv, argv + argc);
    long x = 0, y = 0;
    // Only looks: no toolkit to start.
    if (args.size() > 1 && args[1] == "window-at") {
        if (args.size() != 4 || !args[2].ToLong(&x) || !args[3].ToLong(&y)) {
            Usage();
            return 2;
        }
        return WindowAt(x, y);
    }
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "pointer: no display\n");
        return 1;
    }
    const int status = Act(args);
    wxEntryCleanup();
    return status;
}
