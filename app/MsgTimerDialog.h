#pragma once
// A modal message box that answers OK by itself when nobody reacts within a
// number of seconds, showing the time left under the message, so that an
// unattended machine goes on. Results: 5100 (OK or the countdown), 5101
// (Cancel or the close box).

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>

class wxStaticText;

class MsgTimerDialog : public wxDialog {
public:
    static constexpr int kTimerId = 5999;
    static constexpr int kOkId = 6000;
    static constexpr int kCancelId = 6001;

    // Without a Cancel label the box has only its OK button.
    MsgTimerDialog(wxWindow* parent, const wxString& caption, const wxString& message, int seconds,
                   const wxString& okLabel, const wxString& cancelLabel, int stepSeconds = 1);
    ~MsgTimerDialog() override;

    int ShowModal() override;
    // What the countdown line shows now.
    wxString GetText() const;

private:
    void UpdateText();
    void StopTimer();
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxString message_;
    int remaining_;
    int step_;
    wxStaticText* text_ = nullptr;
    std::unique_ptr<wxTimer> timer_;
};
