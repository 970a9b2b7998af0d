#pragma once
// The harness server's window: a File menu and the program's log, each line
// with its time stamp in square brackets; it shows the last lines of the log,
// with the repeated refusals of one peer on one line (see LogLines).

#include <wx/frame.h>

class wxLog;
class wxTextCtrl;

class ServerFrame : public wxFrame {
public:
    static constexpr int kAboutCommand = 5015;
    static constexpr int kExitCommand = 5007;
    // The time stamp of every log line of the program.
    static constexpr const char* kTimestamp = "[%Y-%m-%d %H:%M:%S] ";

    // Makes the window's log display the active log target.
    ServerFrame(wxWindow* parent, wxWindowID id);
    // Records logged after the window is gone go to the terminal.
    ~ServerFrame() override;

    wxTextCtrl* GetLogDisplay() const { return text_; }

private:
    void OnAbout(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxTextCtrl* text_;
    wxLog* log_;
};
