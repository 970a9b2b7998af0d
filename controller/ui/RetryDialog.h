#pragma once
// The Error state's window: the error message with a countdown to an
// automatic retry, and the buttons Retry and Cancel. It is shown modeless so
// that the controller keeps receiving messages (a lost connection, the user's
// stop) while it counts down; its end is posted to the handler as a
// DialogExitEvent after the result is set. Ending hides it; its
// owner destroys it.

#include "controller/RetryCountdown.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class wxStaticText;

class RetryDialog : public wxDialog {
public:
    static constexpr int kTimerId = 5999;
    static constexpr int kRetryId = 6000;
    static constexpr int kCancelId = 6001;
    static constexpr int kWrapWidth = 500;

    RetryDialog(wxWindow* parent, const wxString& title, const wxString& message, int seconds, int step);
    ~RetryDialog() override;

    // Shows the dialog and starts the countdown.
    void Start(wxEvtHandler* handler);
    bool IsRunning() const { return running_; }
    // Ends it (hidden) with the result and tells the handler.
    void Finish(int result);
    int GetResult() const { return result_; }
    wxString GetText() const;

private:
    void UpdateText();
    void OnTick(wxTimerEvent& event);
    void OnRetry(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    RetryCountdown countdown_;
    wxStaticText* text_ = nullptr;
    wxTimer timer_;
    wxEvtHandler* handler_ = nullptr;
    bool running_ = false;
    int result_ = 0;
};
