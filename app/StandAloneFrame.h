#pragma once
// The main window of "Tidewell 2014", drawn from pictures: a shaped window
// whose background carries a content panel with the project field, one
// toggle image button per scenario group, the conditioning and idle-task
// check boxes and the start button; a column of tabs (settings, results,
// About, help), the version line and the exit button. It checks the inputs
// before a run may start; its commands that it does not handle itself go on
// to the application. It has no caption: it is dragged by any point of its
// picture. It owns the tray icon, or where the desktop has none, the small
// window that stops a run in its place.

#include "app/MainWindowPictures.h"

#include <wx/font.h>
#include <wx/frame.h>

#include <memory>

class Aggregation;
class ControllerState;
class StopWindow;
class Taskbar;
class wxImagePanel;
class wxStaticBitmapTransparent;
class wxStaticTextTransparent;
class wxTextCtrl;

class StandAloneFrame : public wxFrame {
public:
    static constexpr size_t kScenarioButtons = 8;

    StandAloneFrame(Aggregation& aggregation, wxWindow* parent, wxWindowID id = wxID_ANY);
    ~StandAloneFrame() override;

    void InitFromState(const ControllerState& state, Aggregation& aggregation);
    void ApplyToState(ControllerState& state, Aggregation& aggregation);

    // Each does nothing once the tray icon is gone. Without a tray the
    // running picture is the stop window, shown until the idle one.
    void SetTrayText(const wxString& text);
    void ShowIdleTrayIcon();
    void ShowRunningTrayIcon();
    void RemoveTrayIcon();
    // Shows how the run that has just ended is followed up (how its
    // settings are put back) on the strip above the panels, where the
    // window stays as it is for the next run; replaces what a run before
    // put there.
    void ShowRunEnd(const wxString& text);
    // Where the controls of a run's start and of quitting are
    // (TestWindowReport).
    void ReportControlsForTest() const;
    // Null where the desktop has a tray.
    StopWindow* GetStopWindow() const { return stopWindow_; }

    // (220 - characters of BENCHMARK_DIR) / 2.
    static unsigned GetMaxProjectNameLength();

    // The checks of the start button, in this order, each with a box on
    // failure.
    bool ValidateProjectName();
    bool ValidateScenarioSelection();
    bool ConfirmTamperProtection();
    static bool IsDefenderToBeDisabled();

    // The controls, for tests.
    wxTextCtrl* GetProjectField() const { return project_; }
    wxStaticBitmapTransparent* GetScenarioButton(size_t index) const;
    wxStaticBitmapTransparent* GetTab(int id) const;
    wxStaticBitmapTransparent* GetStartButton() const { return start_; }
    wxImagePanel* GetBackgroundPanel() const { return background_; }
    wxImagePanel* GetContentPanel() const { return content_; }
    wxStaticTextTransparent* GetRunEndText() const { return runEnd_; }
    bool GetConditioning() const { return conditioning_; }
    bool GetIdleTasks() const { return idleTasks_; }

private:
    void SetupWindow(Aggregation& aggregation);
    void CreateTrayIcon();
    void CreateBackground();
    void CreateVersionText();
    void CreateRunEndText();
    void CreateTabs();
    void CreateContent(Aggregation& aggregation);
    void CreateScenarioButtons(Aggregation& aggregation);
    void CreateOptions();
    void CreateExitPanel();
    void SetupAccelerators();
    void ApplyShape();
    wxStaticBitmapTransparent* ImageButton(wxWindow* parent, int id, const wxString* paths,
                                           const wxSize& standInSize, const wxString& label, const wxPoint& at);
    wxStaticTextTransparent* Caption(wxWindow* parent, const wxString& text, const wxPoint& at, long style = 0);
    void ShowCheckBox(wxStaticBitmapTransparent* box, bool on);

    void OnStartClicked(wxCommandEvent& event);
    void OnScenarioClick(wxCommandEvent& event);
    void OnConditioningToggle(wxCommandEvent& event);
    void OnIdleTaskToggle(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void EndDrag();
    void Warn(const wxString& message);

    std::unique_ptr<Taskbar> tray_;
    StopWindow* stopWindow_ = nullptr;  // a child window
    wxString trayText_;
    bool running_ = false;
    wxImagePanel* content_ = nullptr;
    wxImagePanel* exitPanel_ = nullptr;
    wxStaticBitmapTransparent* tabs_[4] = {};
    wxStaticBitmapTransparent* conditioningBox_ = nullptr;
    wxStaticBitmapTransparent* idleTasksBox_ = nullptr;
    wxStaticBitmapTransparent* start_ = nullptr;
    bool idleTasks_ = true;
    bool conditioning_ = true;
    bool dragging_ = false;
    wxPoint dragStart_;
    int borderX_ = 0;
    int borderY_ = 0;
    wxImagePanel* background_ = nullptr;
    wxTextCtrl* project_ = nullptr;
    wxStaticTextTransparent* runEnd_ = nullptr;  // hidden until a run has ended
    MainWindowImagePaths paths_;
    wxBitmap checkboxOn_;
    wxBitmap checkboxOff_;
    wxFont small_;
    wxFont normal_;
    wxFont bold_;
    wxStaticBitmapTransparent* scenarios_[kScenarioButtons] = {};
};
