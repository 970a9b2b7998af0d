#pragma once
// The window that asks the user to unplug the power supply at the start of
// the battery phase. It is modeless: the controller keeps receiving messages
// while it is shown. Its end (the machine unplugged, or the user's Cancel) is
// posted to the handler as a DialogExitEvent after the result is set.
//
// The close box acts as Cancel and only hides the window: the state that
// shows it decides when it is destroyed, so it is never freed while in use.

#include <wx/frame.h>

class wxButton;
class wxStaticText;

class WaitDialog : public wxFrame {
public:
    static constexpr int kCancelId = 5101;

    // Created hidden; the handler is not owned.
    WaitDialog(wxEvtHandler* handler, const wxString& title, const wxString& message);

    int GetResult() const { return result_; }
    // The machine has been unplugged.
    void Continue();
    wxString GetMessage() const;

private:
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void End(int result);

    int result_;
    wxEvtHandler* handler_;
    wxStaticText* text_ = nullptr;
    wxButton* cancel_ = nullptr;
};
