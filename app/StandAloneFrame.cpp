/*
 * The main window of the program: a frame drawn over a background picture, with a content panel
 * (project name, scenario buttons, two option boxes, start button), an exit panel, a column of
 * tabs, a version line and a strip for the end of a run. The frame has no border when the outline
 * picture exists, so it is moved by dragging with the mouse. InitFromState fills the controls from
 * a ControllerState and ApplyToState writes the user's choices back, with conditioning_ and
 * idleTasks_ holding the two options that the check pictures only show. A click on Start is passed
 * on only after the name, the scenario choice and the Tamper Protection question pass. The tray
 * icon, or a stop window where no tray exists, shows whether a run is going.
 */
#include "app/StandAloneFrame.h"

#include "app/AboutDialog.h"
#include "app/AppIds.h"
#include "app/AppImages.h"
#include "app/DefenderSetting.h"
#include "app/ImagePanel.h"
#include "app/MsgTimerDialog.h"
#include "app/ProjectName.h"
#include "app/StaticBitmapTransparent.h"
#include "app/StaticTextTransparent.h"
#include "app/StopWindow.h"
#include "app/Taskbar.h"
#include "app/UserGuide.h"
#include "core/ui/TestWindowReport.h"
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "core/ui/IconResources.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/region.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Where the controls lie: the content panel and the exit panel as the
// background picture leaves room for them, the rest within the content
// panel.
const wxPoint kContentAt(20, 125);
const wxSize kContentSize(445, 272);
// The exit panel's left edge also limits the version line, which ends kMargin before it.
const wxPoint kExitPanelAt(929, 13);
const wxSize kExitPanelSize(100, 100);
const wxPoint kVersionAt(670, 96);
const int kVersionWidth = 265;
// The strip between the title and the panels, left of the version line.
const wxPoint kRunEndAt(20, 91);
const wxSize kRunEndSize(640, 32);
const wxPoint kTabColumnAt(500, 125);
const int kTabGap = 6;
const wxSize kTabSize(180, 48);
const wxPoint kProjectCaptionAt(10, 6);
const wxPoint kProjectFieldAt(10, 28);
const wxSize kProjectFieldSize(498, 18);
const wxPoint kScenarioCaptionAt(10, 85);
const wxPoint kScenarioGridAt(120, 85);
const int kScenarioColumnPitch = 147;
const int kScenarioRowGap = 6;
const wxSize kScenarioSize(140, 40);
const int kCheckBoxRowFromBottom = 78;
const int kCheckBoxLeft = 10;
const int kCheckBoxDistance = 347;
const wxSize kCheckBoxSize(18, 18);
const wxSize kStartSize(150, 40);
const wxSize kExitSize(40, 40);
const int kMargin = 10;

// The tabs from the top of their column, with the index of their pictures.
const int kTabOrder[] = {AppId::SystemConfig, AppId::ShowResults, AppId::About, AppId::Help};

// The tabs_, pictures and labels arrays are indexed by this offset from AppId::SystemConfig, so
// their order must follow the AppId values; kTabOrder only decides the placement from top to
// bottom.
int TabIndex(int id)
{
    return id - AppId::SystemConfig;
}

// Dark text on a light part of the picture, white on a dark one.
wxColour TextColourOver(const wxImagePanel* panel, const wxRect& where)
{
    // A null panel or an unreadable part gives the dark colour. Otherwise the mean luma uses the
    // 0.299/0.587/0.114 weights over the RGB bytes of the covered area. For example, a mean of 100
    // is below 128, so the text is white; a mean of 180 gives the dark colour, and so does an area
    // with no pixels.
    const wxBitmap part = panel ? panel->GetSubBitmap(where) : wxBitmap();
    if (!part.IsOk())
        return wxColour(40, 44, 52);
    const wxImage image = part.ConvertToImage();
    const unsigned char* data = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    double sum = 0;
    for (size_t i = 0; i < pixels; ++i)
        sum += 0.299 * data[3 * i] + 0.587 * data[3 * i + 1] + 0.114 * data[3 * i + 2];
    return pixels && sum / pixels < 128 ? *wxWHITE : wxColour(40, 44, 52);
}

}  // namespace

StandAloneFrame::StandAloneFrame(Aggregation& aggregation, wxWindow* parent, wxWindowID id)
    : wxFrame(parent, id, GetProductName(), wxDefaultPosition, wxDefaultSize,
              wxFRAME_SHAPED | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX |
                  (wxFileName::FileExists(MainWindowImagePaths::InUiLanguage().outline) ? wxBORDER_NONE : wxCAPTION),
              "frame")
{
    SetProductIcon(*this);
    SetupWindow(aggregation);
    Bind(wxEVT_MENU, &StandAloneFrame::OnHelp, this, AppId::HelpMenu);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnHelp, this, AppId::Help);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnAbout, this, AppId::About);
    Bind(wxEVT_MENU, &StandAloneFrame::OnAbout, this, AppId::AboutMenu);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnStartClicked, this, AppId::Start);
    // One handler serves the whole id range, FirstScenario up to FirstScenario + kScenarioButtons
    // - 1, with one id per scenario slot.
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnScenarioClick, this, AppId::FirstScenario,
         AppId::FirstScenario + static_cast<int>(kScenarioButtons) - 1);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnConditioningToggle, this, AppId::Conditioning);
    Bind(wxEVT_BUTTON, &StandAloneFrame::OnIdleTaskToggle, this, AppId::IdleTasks);
    Bind(wxEVT_CLOSE_WINDOW, &StandAloneFrame::OnClose, this);
    // These four mouse handlers let the frame be dragged, which is needed when it has no caption.
    Bind(wxEVT_LEFT_DOWN, &StandAloneFrame::OnLeftDown, this);
    Bind(wxEVT_MOTION, &StandAloneFrame::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &StandAloneFrame::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &StandAloneFrame::OnCaptureLost, this);
}

StandAloneFrame::~StandAloneFrame()
{
    // The close handler may already have removed the icon; RemoveTrayIcon then returns at once
    // because tray_ has been reset.
    RemoveTrayIcon();
}

// The order matters. The fonts must exist before any caption or text uses them, and every control
// is parented to the background. ApplyShape runs last, after the background has its final size.
// The two panels are created hidden and shown only at the end.
void StandAloneFrame::SetupWindow(Aggregation& aggregation)
{
    paths_ = MainWindowImagePaths::InUiLanguage();
    small_ = wxFont(wxFontInfo(8));
    normal_ = wxFont(wxFontInfo(10));
    bold_ = wxFont(wxFontInfo(10).Bold());
    CreateTrayIcon();
    CreateBackground();
    CreateVersionText();
    CreateRunEndText();
    CreateTabs();
    CreateContent(aggregation);
    SetupAccelerators();
    ApplyShape();
    content_->Show();
    exitPanel_->Show();
}

namespace {

// The installation's icon; the toolkit's own picture when it lacks it, so
// that the tray always shows something to click.
wxIcon TrayIcon(const char* name, const wxArtID& standIn)
{
    const wxIcon icon = LoadIconResource(name);
    return icon.IsOk() ? icon : wxArtProvider::GetIcon(standIn, wxART_OTHER, wxSize(32, 32));
}

}  // namespace

void StandAloneFrame::CreateTrayIcon()
{
    // Without a system tray a StopWindow stands in; it stays hidden until ShowRunningTrayIcon
    // shows it during a run.
    if (!wxTaskBarIcon::IsAvailable()) {
        stopWindow_ = new StopWindow(this);
        return;
    }
    tray_ = std::make_unique<Taskbar>();
    tray_->SetIdleIcon(TrayIcon(kProductIconName, wxART_INFORMATION));
    tray_->SetRunningIcon(TrayIcon(kRunningIconName, wxART_EXECUTABLE_FILE));
    tray_->Update(false, GetProductName());
}

void StandAloneFrame::CreateBackground()
{
    background_ = new wxImagePanel(this, wxID_ANY, paths_.background, wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
    background_->SetBackgroundColour(*wxWHITE);
    // Without a picture the panel takes kStandInBackgroundSize, and the client area follows it.
    const wxSize size = background_->HasImage() ? background_->GetImageSize() : kStandInBackgroundSize;
    background_->SetSize(size);
    SetClientSize(size);
}

wxStaticTextTransparent* StandAloneFrame::Caption(wxWindow* parent, const wxString& text, const wxPoint& at,
                                                  long style)
{
    auto* caption = new wxStaticTextTransparent(parent, wxID_ANY, text, at, wxDefaultSize, style);
    caption->SetFont(bold_);
    caption->SetInitialSize();
    // Only image panels can have their picture measured. For any other parent the cast yields
    // null, and TextColourOver falls back to the dark colour.
    wxImagePanel* panel = dynamic_cast<wxImagePanel*>(parent);
    if (panel)
        panel->EnsurePicture();
    caption->SetForegroundColour(TextColourOver(panel, caption->GetRect()));
    return caption;
}

void StandAloneFrame::CreateVersionText()
{
    const wxString format = TextInUiLanguage("Version %s", "Version %s", "版本 %s");
    auto* version = new wxStaticTextTransparent(background_, wxID_ANY, wxString::Format(format, GetVersionString()),
                                                kVersionAt, wxDefaultSize, wxALIGN_RIGHT);
    version->SetFont(normal_);
    // It ends before the exit panel, which would otherwise cover its end.
    const int width = std::min(kVersionWidth, kExitPanelAt.x - kVersionAt.x - kMargin);
    // The width is min(265, 929 - 670 - 10) = 249, so the right-aligned text ends 10 pixels left
    // of the exit panel.
    version->SetSize(width, version->GetBestSize().GetHeight());
    version->SetForegroundColour(TextColourOver(background_, version->GetRect()));
}

void StandAloneFrame::CreateRunEndText()
{
    // The strip starts empty and hidden, and its colour is chosen once for its whole rectangle.
    // ShowRunEnd fills and shows it later.
    runEnd_ = new wxStaticTextTransparent(background_, wxID_ANY, wxString(), kRunEndAt, kRunEndSize);
    runEnd_->SetFont(small_);
    runEnd_->SetForegroundColour(TextColourOver(background_, runEnd_->GetRect()));
    runEnd_->Hide();
}

void StandAloneFrame::ShowRunEnd(const wxString& text)
{
    runEnd_->SetLabel(text);
    // The whole text also as a tip, should a long installation path run
    // past the strip's end.
    runEnd_->SetToolTip(text);
    runEnd_->Show();
}

// paths[0..2] are the normal, hover and pressed pictures. The trailing number passed to
// PictureOrStandIn is the state index used throughout this file: 0 normal, 1 hover, 2 pressed, 3
// disabled.
wxStaticBitmapTransparent* StandAloneFrame::ImageButton(wxWindow* parent, int id, const wxString* paths,
                                                        const wxSize& standInSize, const wxString& label,
                                                        const wxPoint& at)
{
    auto* button = new wxStaticBitmapTransparent(parent, id, PictureOrStandIn(paths[0], standInSize, label, 0), at);
    button->SetHoverBitmap(PictureOrStandIn(paths[1], standInSize, label, 1));
    button->SetPressedBitmap(PictureOrStandIn(paths[2], standInSize, label, 2));
    return button;
}

void StandAloneFrame::CreateTabs()
{
    const wxString* pictures[] = {paths_.settingsTab, paths_.resultsTab, paths_.helpTab, paths_.aboutTab};
    const wxString labels[] = {TextInUiLanguage("Settings", "Einstellungen", "设置"),
                               TextInUiLanguage("Results", "Ergebnisse", "结果"),
                               TextInUiLanguage("Help", "Hilfe", "帮助"), TextInUiLanguage("About", "Info", "关于")};
    wxPoint at = kTabColumnAt;
    for (const int id : kTabOrder) {
        const int index = TabIndex(id);
        tabs_[index] = ImageButton(background_, id, pictures[index], kTabSize, labels[index], at);
        at.y += tabs_[index]->GetSize().GetHeight() + kTabGap;
    }
}

void StandAloneFrame::CreateContent(Aggregation& aggregation)
{
    // The panel stays hidden until SetupWindow has applied the shape.
    content_ = new wxImagePanel(background_, wxID_ANY, wxString(), kContentAt, kContentSize, wxBORDER_NONE);
    content_->SetBackgroundColour(background_->GetBackgroundColour());
    content_->Hide();
    Caption(content_, TextInUiLanguage("Project name", "Projektname", "项目名称"), kProjectCaptionAt);
    // The width is min(498, 445 - 10 - 10) = 425, so the field ends kMargin inside the panel.
    const int fieldWidth = std::min(kProjectFieldSize.GetWidth(), kContentSize.GetWidth() - kProjectFieldAt.x - kMargin);
    // On the drawn stand-in of the background the field needs its own frame.
    project_ = new wxTextCtrl(content_, wxID_ANY, wxString(), kProjectFieldAt,
                              wxSize(fieldWidth, kProjectFieldSize.GetHeight()),
                              background_->HasImage() ? wxBORDER_NONE : wxBORDER_SIMPLE);
    project_->SetFont(small_);
    project_->SetMaxLength(GetMaxProjectNameLength());
    // Typing is not an event of the window's own.
    project_->Bind(wxEVT_TEXT, [](wxCommandEvent&) {});
    Caption(content_, TextInUiLanguage("Scenario", "Szenario", "场景"), kScenarioCaptionAt);
    CreateScenarioButtons(aggregation);
    CreateOptions();
    const wxBitmap normal = PictureOrStandIn(paths_.start[0], kStartSize, TextInUiLanguage("Start", "Start", "开始"), 0);
    const wxPoint startAt(kContentSize.GetWidth() - normal.GetWidth() - kMargin,
                          kContentSize.GetHeight() - normal.GetHeight() - kMargin);
    start_ = ImageButton(content_, AppId::Start, paths_.start, kStartSize, TextInUiLanguage("Start", "Start", "开始"), startAt);
    content_->Layout();
    CreateExitPanel();
}

void StandAloneFrame::CreateScenarioButtons(Aggregation& aggregation)
{
    // Only the first kScenarioButtons groups get a button, two per row. A null group leaves its
    // slot empty, and every later user of scenarios_ checks for that.
    const GroupItemList groups = aggregation.GetGroups();
    int rowTop = kScenarioGridAt.y;
    for (size_t i = 0; i < groups.size() && i < kScenarioButtons; ++i) {
        const GroupItem* group = groups[i];
        if (!group)
            continue;
        // A group with an empty display name is labelled with its id instead.
        const wxString& name = group->GetDisplayName().empty() ? group->GetId() : group->GetDisplayName();
        const wxPoint at(kScenarioGridAt.x + static_cast<int>(i % 2) * kScenarioColumnPitch, rowTop);
        auto* button = new wxStaticBitmapTransparent(
            content_, AppId::FirstScenario + static_cast<int>(i),
            PictureOrStandIn(paths_.ScenarioPicture(group->GetId(), "-normal.png"), kScenarioSize, name, 0), at);
        button->SetPressedBitmap(
            PictureOrStandIn(paths_.ScenarioPicture(group->GetId(), "-pressed.png"), kScenarioSize, name, 2));
        button->SetDisabledBitmap(
            PictureOrStandIn(paths_.ScenarioPicture(group->GetId(), "-disabled.png"), kScenarioSize, name, 3));
        button->SetHoverBitmap(
            PictureOrStandIn(paths_.ScenarioPicture(group->GetId(), "-hover.png"), kScenarioSize, name, 1));
        // The button is a toggle, so it stays pressed after a click; OnScenarioClick then releases
        // the others.
        button->SetToggle();
        if (!aggregation.IsGroupRunnable(group))
            button->Disable();
        scenarios_[i] = button;
        if (i % 2 == 1)
            rowTop += button->GetSize().GetHeight() + kScenarioRowGap;
    }
}

void StandAloneFrame::CreateOptions()
{
    checkboxOn_ = PictureOrStandIn(paths_.checkboxOn, kCheckBoxSize, "x", 2);
    checkboxOff_ = PictureOrStandIn(paths_.checkboxOff, kCheckBoxSize, wxString(), 0);
    // The row lies 272 - 78 = 194 pixels from the panel's top. The second box sits at x = 357.
    const int top = kContentSize.GetHeight() - kCheckBoxRowFromBottom;
    // Both boxes first show "on"; InitFromState later shows the real values.
    conditioningBox_ = new wxStaticBitmapTransparent(content_, AppId::Conditioning, checkboxOn_,
                                                     wxPoint(kCheckBoxLeft, top));
    idleTasksBox_ = new wxStaticBitmapTransparent(content_, AppId::IdleTasks, checkboxOn_,
                                                  wxPoint(kCheckBoxLeft + kCheckBoxDistance, top));
    // The first caption right of its box, the second left of its box, so
    // both fit the panel in every language.
    const int boxWidth = checkboxOn_.GetWidth();
    auto* conditioning = Caption(content_, TextInUiLanguage("System conditioning", "Systemkonditionierung", "系统调节"),
                                 wxPoint(kCheckBoxLeft + boxWidth + 6, top));
    conditioning->SetFont(small_);
    // The size is measured again after the switch to the small font, because Caption sized the
    // text for the bold one.
    conditioning->SetInitialSize();
    auto* idle = Caption(content_, TextInUiLanguage("Process idle tasks", "Leerlaufaufgaben", "处理空闲任务"),
                         wxPoint(0, top), wxALIGN_RIGHT);
    idle->SetFont(small_);
    const int idleWidth = idle->GetBestSize().GetWidth();
    // The caption ends 6 pixels left of its box, so its x is 351 minus the text's width.
    idle->SetSize(kCheckBoxLeft + kCheckBoxDistance - 6 - idleWidth, top, idleWidth, idle->GetBestSize().GetHeight());
}

void StandAloneFrame::CreateExitPanel()
{
    exitPanel_ = new wxImagePanel(background_, wxID_ANY, wxString(), kExitPanelAt, kExitPanelSize, wxBORDER_NONE);
    exitPanel_->SetBackgroundColour(background_->GetBackgroundColour());
    exitPanel_->Hide();
    const wxBitmap exit = PictureOrStandIn(paths_.exitButton, kExitSize, "X", 0);
    const wxPoint at((kExitPanelSize.GetWidth() - exit.GetWidth()) / 2, (kExitPanelSize.GetHeight() - exit.GetHeight()) / 2);
    new wxStaticBitmapTransparent(exitPanel_, AppId::Quit, exit, at);
}

void StandAloneFrame::SetupAccelerators()
{
    // Ctrl+A and Ctrl+Shift+? both open About. Ctrl+Q sends QuitMenu, which this frame does not
    // bind.
    wxAcceleratorEntry entries[] = {
        wxAcceleratorEntry(wxACCEL_CTRL, 'Q', AppId::QuitMenu),
        wxAcceleratorEntry(wxACCEL_CTRL, 'A', AppId::AboutMenu),
        wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, '?', AppId::AboutMenu),
        wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, AppId::HelpMenu),
    };
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(entries), entries));
}

void StandAloneFrame::ApplyShape()
{
    const wxBitmap outline = LoadOptionalBitmap(paths_.outline);
    if (outline.IsOk())
        SetShape(wxRegion(outline, *wxWHITE));
    SetClientSize(background_->GetSize());
    // borderX_ is one side border. borderY_ is the rest of the height difference, taking the
    // bottom border to match the side ones. Both are 0 for a frame without a border, and OnMotion
    // uses them to turn the mouse position into the frame's position.
    borderX_ = (GetSize().GetWidth() - GetClientSize().GetWidth()) / 2;
    borderY_ = GetSize().GetHeight() - GetClientSize().GetHeight() - borderX_;
}

wxStaticBitmapTransparent* StandAloneFrame::GetScenarioButton(size_t index) const
{
    // The result is null for an out-of-range index, and also for a slot left empty for a null
    // group.
    return index < kScenarioButtons ? scenarios_[index] : nullptr;
}

wxStaticBitmapTransparent* StandAloneFrame::GetTab(int id) const
{
    const int index = TabIndex(id);
    return index >= 0 && index < 4 ? tabs_[index] : nullptr;
}

void StandAloneFrame::ShowCheckBox(wxStaticBitmapTransparent* box, bool on)
{
    // The same picture serves normal, hover and pressed, so hovering or pressing does not change
    // the look; the state lives only in the bool fields.
    const wxBitmap& picture = on ? checkboxOn_ : checkboxOff_;
    box->SetBitmap(picture);
    box->SetHoverBitmap(picture);
    box->SetPressedBitmap(picture);
}

void StandAloneFrame::InitFromState(const ControllerState& state, Aggregation& aggregation)
{
    conditioning_ = state.GetConditioningRun();
    project_->ChangeValue(state.GetProjectName());
    idleTasks_ = state.GetProcessIdleTask();
    ShowCheckBox(conditioningBox_, conditioning_);
    ShowCheckBox(idleTasksBox_, idleTasks_);
    const GroupItemList groups = aggregation.GetGroups();
    for (size_t i = 0; i < groups.size() && i < kScenarioButtons; ++i) {
        // Only selected and runnable groups are pressed; no button is released here.
        if (scenarios_[i] && groups[i] && groups[i]->IsSelected() && aggregation.IsGroupRunnable(groups[i]))
            scenarios_[i]->Press();
    }
    // When the state's NoAutoConfig value is 1, the settings tab gets its disabled picture (index
    // 3) and is disabled.
    if (state.GetNoAutoConfig() == 1) {
        wxStaticBitmapTransparent* settings = tabs_[TabIndex(AppId::SystemConfig)];
        settings->SetDisabledBitmap(
            PictureOrStandIn(paths_.settingsTab[3], settings->GetSize(), TextInUiLanguage("Settings", "Einstellungen", "设置"), 3));
        settings->Disable();
    }
}

void StandAloneFrame::ApplyToState(ControllerState& state, Aggregation& aggregation)
{
    state.SetConditioningRun(conditioning_);
    state.SetProjectName(project_->GetValue());
    state.SetProcessIdleTask(idleTasks_);
    const GroupItemList groups = aggregation.GetGroups();
    // Every group is written, so any group past the kScenarioButtons slots always ends up
    // unselected.
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i])
            groups[i]->SetSelected(i < kScenarioButtons && scenarios_[i] && scenarios_[i]->IsPressed());
    }
    state.SetSelectedGroups(groups);
}

void StandAloneFrame::SetTrayText(const wxString& text)
{
    // The text is kept so that the icon changes in ShowIdleTrayIcon and ShowRunningTrayIcon show
    // it again.
    trayText_ = text;
    if (tray_)
        tray_->Update(running_, text);
}

void StandAloneFrame::ShowIdleTrayIcon()
{
    running_ = false;
    if (tray_)
        tray_->Update(false, trayText_);
    if (stopWindow_)
        stopWindow_->Hide();
}

void StandAloneFrame::ShowRunningTrayIcon()
{
    running_ = true;
    if (tray_)
        tray_->Update(true, trayText_);
    if (stopWindow_) {
        stopWindow_->ShowWithoutActivating();
        // The stop button is reported so that a whole-run test can find it while a run is going.
        ReportWindowForTest("stop", stopWindow_->GetStopButton());
    }
}

void StandAloneFrame::ReportControlsForTest() const
{
    ReportWindowForTest("project", project_);
    ReportWindowForTest("start", start_);
    // Before the quit control, which tells a whole-run test that the window
    // is back: the end of the run is on it by then.
    if (runEnd_->IsShown())
        ReportWindowForTest("run-end", runEnd_);
    ReportWindowForTest("quit", FindWindow(AppId::Quit));
    for (size_t i = 0; i < kScenarioButtons; ++i) {
        if (scenarios_[i])
            ReportWindowForTest(wxString::Format("scenario-%zu", i), scenarios_[i]);
    }
}

void StandAloneFrame::RemoveTrayIcon()
{
    if (!tray_)
        return;
    tray_->RemoveIcon();
    tray_.reset();
}

unsigned StandAloneFrame::GetMaxProjectNameLength()
{
    return static_cast<unsigned>(MaxProjectNameLength());
}

void StandAloneFrame::Warn(const wxString& message)
{
    wxMessageBox(message, GetProductName(), wxOK | wxICON_WARNING, this);
}

bool StandAloneFrame::ValidateProjectName()
{
    if (!project_)
        return false;
    // CheckProjectName returns the text of a problem, and an empty result means the name passes.
    const wxString problem = CheckProjectName(project_->GetValue(), GetMaxProjectNameLength());
    if (problem.empty())
        return true;
    Warn(problem);
    return false;
}

bool StandAloneFrame::ValidateScenarioSelection()
{
    int pressed = 0;
    for (const wxStaticBitmapTransparent* button : scenarios_)
        pressed += button && button->IsPressed() ? 1 : 0;
    // Exactly one pressed button passes; zero or two or more give the matching warning.
    if (pressed == 1)
        return true;
    Warn(pressed == 0 ? "No Scenario selected" : "Too many scenarios selected");
    return false;
}

bool StandAloneFrame::ConfirmTamperProtection()
{
    // The prompt appears only when Tamper Protection is on and the configuration asks for Defender
    // to be turned off. Any answer except Cancel lets the start go on.
    if (!IsTamperProtectionEnabled() || !IsDefenderToBeDisabled())
        return true;
    MsgTimerDialog prompt(nullptr, "Tamper Protection is 'Enabled'\n",
                          "Windows Tamper Protection is enabled, unable to turn Windows Defender off.\n"
                          "Click Ok to Proceed, or click Cancel to return to Main Window.",
                          30, "Ok", "Cancel");
    return prompt.ShowModal() != wxID_CANCEL;
}

bool StandAloneFrame::IsDefenderToBeDisabled()
{
    // The configuration folder is found by expanding the BENCHMARK_DIR environment variable.
    return IsDefenderToBeDisabledIn(ExpandEnvVars("%BENCHMARK_DIR%/Config/SystemConfig"));
}

void StandAloneFrame::OnStartClicked(wxCommandEvent& event)
{
    // The checks run in order and stop at the first one that fails. Only when all pass does Skip
    // let the click reach the handlers after this one.
    if (ValidateProjectName() && ValidateScenarioSelection() && ConfirmTamperProtection())
        event.Skip();
}

void StandAloneFrame::OnScenarioClick(wxCommandEvent& event)
{
    wxLogVerbose("OnScenarioClick: %d", event.GetId());
    const auto* clicked = dynamic_cast<wxStaticBitmapTransparent*>(event.GetEventObject());
    // A click that releases a button does nothing more, so the user may end up with no scenario
    // selected.
    if (!clicked || !clicked->IsPressed())
        return;
    for (wxStaticBitmapTransparent* button : scenarios_) {
        // Pressing one button releases the others, like a radio group. Disabled buttons are left
        // untouched.
        if (button && button != clicked && !button->IsDisabled())
            button->Release();
    }
}

void StandAloneFrame::OnConditioningToggle(wxCommandEvent&)
{
    conditioning_ = !conditioning_;
    ShowCheckBox(conditioningBox_, conditioning_);
}

void StandAloneFrame::OnIdleTaskToggle(wxCommandEvent&)
{
    idleTasks_ = !idleTasks_;
    ShowCheckBox(idleTasksBox_, idleTasks_);
}

void StandAloneFrame::OnHelp(wxCommandEvent&)
{
    userguide::Open(this);
}

void StandAloneFrame::OnAbout(wxCommandEvent&)
{
    AboutDialog about(this, wxID_ANY, wxString::Format("%s", GetProductName()), wxDefaultPosition,
                      wxSize(682, 565), wxPOPUP_WINDOW);
    about.ShowModal();
}

void StandAloneFrame::OnLeftDown(wxMouseEvent& event)
{
    dragging_ = true;
    // The start point is in client coordinates. It stays the grip offset for the whole drag.
    dragStart_ = event.GetPosition();
    if (!HasCapture())
        CaptureMouse();
}

void StandAloneFrame::OnMotion(wxMouseEvent& event)
{
    if (!dragging_)
        return;
    const wxPoint mouse = wxGetMousePosition();
    // For example, with the mouse at screen (500, 300), a grip at (40, 20) and no border, the
    // frame moves to (460, 280).
    Move(mouse.x - dragStart_.x - borderX_, mouse.y - dragStart_.y - borderY_);
}

void StandAloneFrame::OnLeftUp(wxMouseEvent&)
{
    EndDrag();
}

void StandAloneFrame::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // After a lost capture there is nothing left to release, so only the drag state is reset.
    dragging_ = false;
    dragStart_ = wxPoint();
}

void StandAloneFrame::EndDrag()
{
    dragging_ = false;
    dragStart_ = wxPoint();
    if (HasCapture())
        ReleaseMouse();
}

void StandAloneFrame::OnClose(wxCloseEvent&)
{
    // The tray icon is removed before the frame is destroyed. Destroy is called without looking at
    // the event, so nothing here stops the window from closing.
    RemoveTrayIcon();
    Destroy();
}

