#pragma once
// The way to stop a run where the desktop has no notification area: a small
// window that stays on top while the run goes on, saying that a test runs,
// with one button that stops it. The button sends the application the same
// command as the tray menu's "&Stop", which also brings the main window back.
// The main window shows it in place of the running tray icon.

#include <wx/frame.h>

class wxButton;

class StopWindow : public wxFrame {
public:
    // Created hidden, at the bottom right of the screen.
    explicit StopWindow(wxWindow* parent);

    wxButton* GetStopButton() const { return stop_; }

private:
    void OnStop(wxCommandEvent& event);

    wxButton* stop_ = nullptr;
};
