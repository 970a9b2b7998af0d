// Acts on the screen as a person at the notebook does, for the whole-run
// tests: moves the pointer and clicks, types text or presses a key, through
// the X server, so that the program under test receives real input.
//
//   pointer click <x> <y>    left click at a screen position
//   pointer type <text>      types the text where the focus is
//   pointer key return       presses Return
#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSettleMs = 200;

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
        std::fprintf(stderr, "usage: pointer click <x> <y> | type <text> | key return\n");
        return 2;
    }
    wxMilliSleep(kSettleMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<wxString> args(argv, argv + argc);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "pointer: no display\n");
        return 1;
    }
    const int status = Act(args);
    wxEntryCleanup();
    return status;
}
