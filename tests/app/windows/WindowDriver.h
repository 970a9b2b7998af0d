#pragma once
// Drives real windows as a user would: the pointer moved and the left button
// pressed through the X server, the screen read back, and the message boxes
// that a window opens answered and recorded instead of shown.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/modalhook.h>

#include <vector>

class wxWindow;

namespace windowtest {

// Lets every event the toolkit has for the program run, several rounds.
void Settle();

// Pointer actions at screen positions; each settles afterwards.
void MoveTo(const wxPoint& screen);
void PressLeft();
void ReleaseLeft();
void ClickAt(const wxPoint& screen);

// The screen as it shows now, and one of its pixels.
wxImage Screen();
wxColour ScreenPixel(const wxPoint& screen);

// The screen position of a point of a window's client area.
wxPoint OnScreen(const wxWindow& window, const wxPoint& client = wxPoint(0, 0));

// Records the message of every modal dialog the program opens and answers
// it with OK without showing it, for as long as it exists.
class DialogCatcher : public wxModalDialogHook {
public:
    DialogCatcher() { Register(); }
    ~DialogCatcher() override { Unregister(); }

    std::vector<wxString> messages;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

}  // namespace windowtest
