#pragma once
// The main window of "Tidewell 2014": the project name, one toggle button per
// scenario group, the conditioning and idle-task check boxes, and the start,
// results, settings and exit buttons. Its commands that it does not handle
// itself go on to the application. It owns the tray icon.

#include <wx/frame.h>

#include <memory>
#include <vector>

class Aggregation;
class ControllerState;
class Taskbar;
class wxCheckBox;
class wxTextCtrl;
class wxToggleButton;

class StandAloneFrame : public wxFrame {
public:
    StandAloneFrame(Aggregation& aggregation, wxWindow* parent, wxWindowID id = wxID_ANY);
    ~StandAloneFrame() override;

    void InitFromState(const ControllerState& state, Aggregation& aggregation);
    void ApplyToState(ControllerState& state, Aggregation& aggregation);

    // Each does nothing once the tray icon is gone.
    void SetTrayText(const wxString& text);
    void ShowIdleTrayIcon();
    void ShowRunningTrayIcon();
    void RemoveTrayIcon();

    // The checks of the start button, each with a box on failure.
    bool ValidateProjectName();
    bool ValidateScenarioSelection();

    // For tests: the inputs.
    wxTextCtrl* GetProjectField() const { return project_; }
    wxToggleButton* GetScenarioButton(size_t index) const;

private:
    void CreateContent(Aggregation& aggregation);
    void OnStartClicked(wxCommandEvent& event);
    void OnScenarioClick(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void SetupAccelerators();
    void OnClose(wxCloseEvent& event);
    void Warn(const wxString& message);

    std::unique_ptr<Taskbar> tray_;
    wxString trayText_;
    bool running_ = false;
    wxTextCtrl* project_ = nullptr;
    std::vector<wxToggleButton*> scenarios_;
    wxCheckBox* conditioning_ = nullptr;
    wxCheckBox* idleTasks_ = nullptr;
};
