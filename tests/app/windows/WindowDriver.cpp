/*
 * Drives the window tests through the X server. Each pointer action goes through
 * wxUIActionSimulator and then Settle, which alternates pumping the test event loop with yielding
 * the application, so the events it caused are handled before the next step. Screen grabs the
 * display named by DISPLAY.
 */
#include "tests/app/windows/WindowDriver.h"

#include "platform/X11Session.h"
#include "tests/support/EventLoop.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdlib>

namespace windowtest {

void Settle()
{
    for (int round = 0; round < 5; ++round) {
        testsupport::PumpFor(20);
        wxTheApp->Yield(true);
    }
}

void MoveTo(const wxPoint& screen)
{
    wxUIActionSimulator().MouseMove(screen);
    Settle();
}

void PressLeft()
{
    wxUIActionSimulator().MouseDown();
    Settle();
}

void ReleaseLeft()
{
    wxUIActionSimulator().MouseUp();
    Settle();
}

void ClickAt(const wxPoint& screen)
{
    MoveTo(screen);
    PressLeft();
    ReleaseLeft();
}

wxImage Screen()
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    wxString error;
    const char* display = std::getenv("DISPLAY");
    // An unset DISPLAY is passed as an empty name. A failed grab returns an invalid image, which
    // ScreenPixel turns into an invalid colour.
    if (!platform::CaptureX11Screen(display ? display : "", width, height, rgb, error))
        return wxImage();
    wxImage image(width, height);
    std::copy(rgb.begin(), rgb.end(), image.GetData());
    return image;
}

wxColour ScreenPixel(const wxPoint& screen)
{
    const wxImage image = Screen();
    if (!image.IsOk())
        return wxColour();
    return wxColour(image.GetRed(screen.x, screen.y), image.GetGreen(screen.x, screen.y),
                    image.GetBlue(screen.x, screen.y));
}

wxPoint OnScreen(const wxWindow& window, const wxPoint& client)
{
    return window.ClientToScreen(client);
}

int DialogCatcher::Enter(wxDialog* dialog)
{
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        messages.push_back(box->GetMessage());
    else
        messages.push_back(dialog->GetTitle());
    // Returning an id other than wxID_NONE keeps the dialog from being shown and makes its
    // ShowModal return OK.
    return wxID_OK;
}

}  // namespace windowtest
