#include "app/StandAloneFrame.h"

#include "app/AboutDialog.h"
#include "app/AppIds.h"
#include "app/ProjectName.h"
#include "app/Taskbar.h"
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "core/UiText.h"
#include "core/Utils.h"

#include <wx/accel.h>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

StandAloneFrame::StandAloneFrame(Aggregation& aggregation, wxWindow* parent, wxWindowID id)
    : wxFrame(parent, id, GetProductName())
{
    tray_ = std::make_unique<Taskbar>();
    tray_->SetIdleIcon(wxArtProvider::GetIcon(wxART_INFORMATION, wxART_OTHER, wxSize(32, 32)));
    tray_->SetRunningIcon(wxArtProvider::GetIcon(wxART_EXECUTABLE_FILE, wxART_OTHER, wxSize(32, 32)));
    tray_->Update(false, GetProductName());
    CreateContent(aggregation);
    SetupAccelerators();
    Bind(wxEVT_MENU, &StandAloneFrame::OnHelp, this, AppId::HelpMenu);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnHelp, this, AppId::Help);
    Bind(wxEVT_MENU, &StandAloneFrame::OnAbout, this, AppId::AboutMenu);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnAbout, this, AppId::About);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnStartClicked, this, AppId::Start);
    Bind(wxEVT_TOGGLEBUTTON, &StandAloneFrame::OnScenarioClick, this, AppId::FirstScenario,
         AppId::FirstScenario + AppId::ScenarioButtons - 1);
    Bind(wxEVT_CLOSE_WINDOW, &StandAloneFrame::OnClose, this);
}

StandAloneFrame::~StandAloneFrame()
{
    RemoveTrayIcon();
}

void StandAloneFrame::CreateContent(Aggregation& aggregation)
{
    auto* panel = new wxPanel(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(panel, wxID_ANY, "Version " + GetVersionString()), 0, wxALL | wxALIGN_RIGHT, 8);
    column->Add(new wxStaticText(panel, wxID_ANY, "Project name"), 0, wxLEFT | wxRIGHT, 8);
    project_ = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxSize(498, -1));
    project_->SetMaxLength(MaxProjectNameLength());
    column->Add(project_, 0, wxALL | wxEXPAND, 8);

    auto* grid = new wxGridSizer(2, 8, 8);
    const GroupItemList groups = aggregation.GetGroups();
    for (size_t i = 0; i < groups.size() && i < AppId::ScenarioButtons; ++i) {
        const GroupItem* group = groups[i];
        auto* button = new wxToggleButton(panel, AppId::FirstScenario + static_cast<int>(i),
                                          group ? group->GetDisplayName() : wxString());
        button->Enable(group && aggregation.IsGroupRunnable(group));
        scenarios_.push_back(button);
        grid->Add(button, 0, wxEXPAND);
    }
    column->Add(grid, 0, wxALL | wxEXPAND, 8);

    conditioning_ = new wxCheckBox(panel, AppId::Conditioning, "System conditioning");
    idleTasks_ = new wxCheckBox(panel, AppId::IdleTasks, "Process idle tasks");
    column->Add(conditioning_, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    column->Add(idleTasks_, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(panel, AppId::Start, "Start"), 0, wxALL, 4);
    buttons->Add(new wxButton(panel, AppId::ShowResults, "Results"), 0, wxALL, 4);
    buttons->Add(new wxButton(panel, AppId::SystemConfig, "Settings"), 0, wxALL, 4);
    buttons->Add(new wxButton(panel, AppId::Help, "Help"), 0, wxALL, 4);
    buttons->Add(new wxButton(panel, AppId::About, "About"), 0, wxALL, 4);
    buttons->Add(new wxButton(panel, AppId::Quit, "Exit"), 0, wxALL, 4);
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    panel->SetSizer(column);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(outer);
}

wxToggleButton* StandAloneFrame::GetScenarioButton(size_t index) const
{
    return index < scenarios_.size() ? scenarios_[index] : nullptr;
}

void StandAloneFrame::InitFromState(const ControllerState& state, Aggregation& aggregation)
{
    conditioning_->SetValue(state.GetConditioningRun());
    project_->ChangeValue(state.GetProjectName());
    idleTasks_->SetValue(state.GetProcessIdleTask());
    const GroupItemList groups = aggregation.GetGroups();
    for (size_t i = 0; i < groups.size() && i < scenarios_.size(); ++i) {
        if (groups[i] && groups[i]->IsSelected() && aggregation.IsGroupRunnable(groups[i]))
            scenarios_[i]->SetValue(true);
    }
    if (wxWindow* settings = FindWindow(AppId::SystemConfig))
        settings->Enable(state.GetNoAutoConfig() != 1);
}

void StandAloneFrame::ApplyToState(ControllerState& state, Aggregation& aggregation)
{
    state.SetConditioningRun(conditioning_->GetValue());
    state.SetProjectName(project_->GetValue());
    state.SetProcessIdleTask(idleTasks_->GetValue());
    const GroupItemList groups = aggregation.GetGroups();
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i])
            groups[i]->SetSelected(i < scenarios_.size() && scenarios_[i]->GetValue());
    }
    state.SetSelectedGroups(groups);
}

void StandAloneFrame::SetTrayText(const wxString& text)
{
    trayText_ = text;
    if (tray_)
        tray_->Update(running_, text);
}

void StandAloneFrame::ShowIdleTrayIcon()
{
    running_ = false;
    if (tray_)
        tray_->Update(false, trayText_);
}

void StandAloneFrame::ShowRunningTrayIcon()
{
    running_ = true;
    if (tray_)
        tray_->Update(true, trayText_);
}

void StandAloneFrame::RemoveTrayIcon()
{
    if (!tray_)
        return;
    tray_->RemoveIcon();
    tray_.reset();
}

void StandAloneFrame::Warn(const wxString& message)
{
    wxMessageBox(message, GetProductName(), wxOK | wxICON_WARNING, this);
}

bool StandAloneFrame::ValidateProjectName()
{
    const wxString problem = CheckProjectName(project_->GetValue());
    if (problem.empty())
        return true;
    Warn(problem);
    return false;
}

bool StandAloneFrame::ValidateScenarioSelection()
{
    int pressed = 0;
    for (const wxToggleButton* button : scenarios_)
        pressed += button->GetValue() ? 1 : 0;
    if (pressed == 1)
        return true;
    Warn(pressed == 0 ? "No Scenario selected" : "Too many scenarios selected");
    return false;
}

void StandAloneFrame::OnStartClicked(wxCommandEvent& event)
{
    if (ValidateProjectName() && ValidateScenarioSelection())
        event.Skip();
}

void StandAloneFrame::OnScenarioClick(wxCommandEvent& event)
{
    wxLogVerbose("OnScenarioClick: %d", event.GetId());
    if (!event.IsChecked())
        return;
    for (wxToggleButton* button : scenarios_) {
        if (button->GetId() != event.GetId() && button->IsEnabled())
            button->SetValue(false);
    }
}

void StandAloneFrame::OnClose(wxCloseEvent&)
{
    RemoveTrayIcon();
    Destroy();
}

void StandAloneFrame::SetupAccelerators()
{
    wxAcceleratorEntry entries[] = {
        wxAcceleratorEntry(wxACCEL_CTRL, 'Q', AppId::QuitMenu),
        wxAcceleratorEntry(wxACCEL_CTRL, 'A', AppId::AboutMenu),
        wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, '?', AppId::AboutMenu),
        wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, AppId::HelpMenu),
    };
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(entries), entries));
}

void StandAloneFrame::OnHelp(wxCommandEvent&)
{
    const wxString guide = ExpandEnvVars(
        TextInUiLanguage("%BENCHMARK_DIR%/Help/Vantreo_Tidewell2014_User_Guide.mht",
                         "%BENCHMARK_DIR%/Help/Vantreo_Tidewell2014_User_Guide_DE.mht",
                         "%BENCHMARK_DIR%/Help/Vantreo_Tidewell2014_User_Guide_CN.mht"));
    if (!wxLaunchDefaultBrowser("file://" + guide))
        wxLogWarning("Cannot open the user guide %s", guide);
}

void StandAloneFrame::OnAbout(wxCommandEvent&)
{
    AboutDialog about(this, wxID_ANY, wxString::Format("%s", GetProductName()), wxDefaultPosition,
                      wxSize(682, 565), wxPOPUP_WINDOW);
    about.ShowModal();
}
