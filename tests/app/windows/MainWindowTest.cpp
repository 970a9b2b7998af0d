// The main window on a screen of its own, driven with the pointer: dragging
// it by its picture, the scenario buttons, and the checks of its start
// button. The installation has no pictures, so the window draws its
// stand-ins.
#include "app/AboutDialog.h"
#include "app/AppIds.h"
#include "app/ImagePanel.h"
#include "app/RunEnd.h"
#include "app/StandAloneFrame.h"
#include "app/StaticBitmapTransparent.h"
#include "app/StaticTextTransparent.h"
#include "app/StopWindow.h"
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "core/Utils.h"
#include "platform/FakeSystem.h"
#include "tests/app/windows/WindowDriver.h"
#include "tests/controller/ControllerTestSupport.h"
#include "tests/support/EventLoop.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/taskbar.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

namespace {

using windowtest::ClickAt;
using windowtest::MoveTo;
using windowtest::OnScreen;
using windowtest::Settle;

// Three groups: two that can run, and one whose scenario file is missing.
const char* const kAggregation =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<aggregation xmlns=\"http://www.tidewell.example/2014\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.tidewell.example/2014 Aggregation.xsd\">\n"
    "<name>Run</name><version>2.1</version><automation></automation>\n"
    "<groups>\n"
    "  <group id=\"office\" displayname=\"Office Productivity\" type=\"workload\" required=\"true\" "
    "selected=\"false\" overall=\"true\"/>\n"
    "  <group id=\"media\" displayname=\"Media Creation\" type=\"workload\" required=\"true\" "
    "selected=\"false\" overall=\"true\"/>\n"
    "  <group id=\"gone\" displayname=\"Gone\" type=\"workload\" required=\"true\" selected=\"false\" "
    "overall=\"true\"/>\n"
    "</groups>\n<measure>\n"
    "<idle group=\"office\" waittime=\"1\" measuretime=\"1\"/>\n"
    "<idle group=\"media\" waittime=\"1\" measuretime=\"1\"/>\n"
    "<scenario section=\"scripts\" group=\"gone\">Scenarios/Missing.xml</scenario>\n"
    "</measure>\n</aggregation>\n";

// The base fixture provides WriteFile and Path inside a scratch installation. SetUp reads the
// three-group aggregation and builds the frame from it at (40, 40), with a default fake system.
// Commands the frame passes on to the application are counted in starts_, stops_ and results_.
class MainWindowTest : public controllertest::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        platform::InstallSystem(std::make_unique<platform::FakeSystem>());
        // The frame is built from this aggregation, so reading it has to succeed first.
        ASSERT_TRUE(aggregation_.Read(WriteFile("Config/Run.agt", kAggregation), false));
        frame_ = new StandAloneFrame(aggregation_, nullptr);
        // The drag test computes its expected final position from this start of (40, 40).
        frame_->Move(40, 40);
        frame_->Show();
        Settle();
        // These handlers sit on the application object. They see only the commands that leave the
        // frame, not those the frame handles itself.
        wxTheApp->Bind(wxEVT_BUTTON, &MainWindowTest::OnStartPassedOn, this, AppId::Start);
        wxTheApp->Bind(wxEVT_MENU, &MainWindowTest::OnStopPassedOn, this, AppId::StopMenu);
        wxTheApp->Bind(wxEVT_BUTTON, &MainWindowTest::OnResultsPassedOn, this, AppId::ShowResults);
    }

    // Unbinding comes first so no handler refers to the fixture while the frame goes away. Settle
    // runs the deferred deletion before the fake system and the installation are removed.
    void TearDown() override
    {
        wxTheApp->Unbind(wxEVT_BUTTON, &MainWindowTest::OnStartPassedOn, this, AppId::Start);
        wxTheApp->Unbind(wxEVT_MENU, &MainWindowTest::OnStopPassedOn, this, AppId::StopMenu);
        wxTheApp->Unbind(wxEVT_BUTTON, &MainWindowTest::OnResultsPassedOn, this, AppId::ShowResults);
        frame_->Destroy();
        Settle();
        platform::InstallSystem(nullptr);
        InstallationTest::TearDown();
    }

    void OnStartPassedOn(wxCommandEvent&) { ++starts_; }
    void OnStopPassedOn(wxCommandEvent&) { ++stops_; }
    void OnResultsPassedOn(wxCommandEvent&) { ++results_; }

    // OnScreen maps a point given relative to the window into screen coordinates. Here that point
    // is the window's middle.
    wxPoint Centre(const wxWindow& window) const
    {
        return OnScreen(window, wxPoint(window.GetSize().x / 2, window.GetSize().y / 2));
    }

    // This dereferences without a check, so the index must name an existing button (0 to 2).
    wxStaticBitmapTransparent& Scenario(size_t index) const { return *frame_->GetScenarioButton(index); }

    Aggregation aggregation_;
    StandAloneFrame* frame_ = nullptr;
    int starts_ = 0;
    int stops_ = 0;
    int results_ = 0;
};

// Three groups give buttons 0 to 2, and there is no button 3. Group "gone" names a scenario file
// that does not exist, so its button starts disabled and a click leaves it unpressed. Buttons 0
// and 1 act as a radio pair.
TEST_F(MainWindowTest, OneButtonPerGroupAndTheGroupWithoutItsScenarioCannotBeChosen)
{
    ASSERT_NE(frame_->GetScenarioButton(2), nullptr);
    EXPECT_EQ(frame_->GetScenarioButton(3), nullptr);
    EXPECT_TRUE(Scenario(2).IsDisabled());

    ClickAt(Centre(Scenario(2)));
    EXPECT_TRUE(Scenario(2).IsDisabled());
    EXPECT_FALSE(Scenario(2).IsPressed());

    ClickAt(Centre(Scenario(0)));
    EXPECT_TRUE(Scenario(0).IsPressed());
    ClickAt(Centre(Scenario(1)));
    EXPECT_TRUE(Scenario(1).IsPressed());
    EXPECT_FALSE(Scenario(0).IsPressed()) << "at most one scenario is pressed";
    EXPECT_TRUE(Scenario(2).IsDisabled());
}

// The five moves of (30, 17) add up to (150, 85). So the grabbed background point and the frame's
// top left both shift by that much, and the frame ends at (190, 125).
TEST_F(MainWindowTest, DraggingByThePictureKeepsTheGrabbedPointUnderThePointer)
{
    // A point of the background away from every control.
    const wxPoint grabbed(300, 20);
    const wxPoint start = OnScreen(*frame_, grabbed);
    MoveTo(start);
    windowtest::PressLeft();
    for (int step = 1; step <= 5; ++step)
        MoveTo(start + wxPoint(step * 30, step * 17));
    windowtest::ReleaseLeft();
    const wxPoint end = start + wxPoint(150, 85);
    EXPECT_EQ(OnScreen(*frame_, grabbed), end);
    EXPECT_EQ(frame_->GetScreenPosition(), wxPoint(40, 40) + wxPoint(150, 85));

    // Released, the window stays where it is when the pointer moves on.
    MoveTo(end + wxPoint(40, 40));
    // After the release, moving the pointer another (40, 40) must not move the frame.
    EXPECT_EQ(OnScreen(*frame_, grabbed), end);
}

// The order of checks is visible in the cases. An empty name is reported even with a scenario
// pressed. A name of only whitespace and a name with a forbidden character are rejected before any
// scenario check. Only a valid name with exactly one scenario pressed passes the start command on
// to the application.
TEST_F(MainWindowTest, TheStartButtonChecksTheNameThenTheScenarioBeforeTheRunStarts)
{
    const wxString invalidCharacters = wxString::Format(
        "Invalid Project name:\n%s\nInvalid characters include: %s", "a:b", "\\/:*?\"|<>");
    struct Case {
        const char* name;
        std::vector<size_t> pressed;
        wxString message;  // empty: the run starts
    };
    const Case cases[] = {
        {"", {}, "Please enter project name, project name field is required to run the benchmark"},
        {"", {0}, "Please enter project name, project name field is required to run the benchmark"},
        {"  \t", {0}, "Invalid project name"},
        {"a:b", {}, invalidCharacters},
        {"Notebook", {}, "No Scenario selected"},
        {"Notebook", {0, 1}, "Too many scenarios selected"},
        {"Notebook", {1}, wxString()},
    };
    // Each case sets the field with ChangeValue and releases both runnable buttons before pressing
    // its own, so no state carries over between cases.
    for (const Case& c : cases) {
        frame_->GetProjectField()->ChangeValue(wxString::FromUTF8(c.name));
        for (size_t i = 0; i < 2; ++i)
            Scenario(i).Release();
        for (const size_t i : c.pressed)
            Scenario(i).Press();
        // A fresh catcher per case, so the message count checked below belongs to this case alone.
        windowtest::DialogCatcher boxes;
        starts_ = 0;
        ClickAt(Centre(*frame_->GetStartButton()));
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.messages.empty()) << c.name;
            EXPECT_EQ(starts_, 1) << c.name;
        } else {
            ASSERT_EQ(boxes.messages.size(), 1u) << c.name;
            EXPECT_EQ(boxes.messages[0], c.message) << c.name;
            EXPECT_EQ(starts_, 0) << c.name;
        }
    }
}

// The longest allowed name is (220 - length of BENCHMARK_DIR) / 2 in unsigned arithmetic. A
// 40-character directory gives 90. A value one character too long must come back at most that
// long.
TEST_F(MainWindowTest, TheProjectFieldHoldsNoMoreThanTheLongestNameTheResultPathsAllow)
{
    wxString dir;
    wxGetEnv("BENCHMARK_DIR", &dir);
    const unsigned longest = StandAloneFrame::GetMaxProjectNameLength();
    EXPECT_EQ(longest, (220 - dir.length()) / 2);
    frame_->GetProjectField()->ChangeValue(wxString('n', longest + 1));
    EXPECT_LE(frame_->GetProjectField()->GetValue().length(), longest);
}

// The state selects groups 1 and 2 in the aggregation. Group 2 cannot run, so only button 1 shows
// pressed. With SetNoAutoConfig(1), the system-configuration tab is disabled. After scenario 0 is
// clicked, ApplyToState writes the buttons back: group 0 selected, groups 1 and 2 cleared, and the
// name and flags unchanged.
TEST_F(MainWindowTest, StateFillsTheWindowAndTheWindowFillsTheState)
{
    ControllerState state;
    state.SetProjectName("Notebook");
    state.SetConditioningRun(false);
    state.SetProcessIdleTask(true);
    state.SetNoAutoConfig(1);
    aggregation_.GetGroups()[1]->SetSelected(true);
    aggregation_.GetGroups()[2]->SetSelected(true);
    frame_->InitFromState(state, aggregation_);
    EXPECT_EQ(frame_->GetProjectField()->GetValue(), "Notebook");
    EXPECT_TRUE(Scenario(1).IsPressed());
    EXPECT_FALSE(Scenario(2).IsPressed()) << "a group that cannot run is never pressed";
    EXPECT_TRUE(frame_->GetTab(AppId::SystemConfig)->IsDisabled());

    ClickAt(Centre(Scenario(0)));
    ControllerState out;
    frame_->ApplyToState(out, aggregation_);
    EXPECT_EQ(out.GetProjectName(), "Notebook");
    EXPECT_FALSE(out.GetConditioningRun());
    EXPECT_TRUE(out.GetProcessIdleTask());
    EXPECT_TRUE(aggregation_.GetGroups()[0]->IsSelected());
    EXPECT_FALSE(aggregation_.GetGroups()[1]->IsSelected());
    EXPECT_FALSE(aggregation_.GetGroups()[2]->IsSelected());
}

// Three states are each checked in three languages. For a local run, the last line is the quoted
// restore command under the expanded benchmark directory. For a remote run, it is a relative
// command and the label names the remote machine. When the harness refused the run, no restore
// command appears. In every case the label must fit its control and lie on the background panel,
// clear of the content panel and the configuration tab.
TEST_F(MainWindowTest, TheEndOfARunSaysWholeAboveThePanelsHowItsSettingsArePutBack)
{
    wxStaticTextTransparent* text = frame_->GetRunEndText();
    EXPECT_FALSE(text->IsShown()) << "nothing to say before a run has ended";
    ControllerState local;
    ControllerState remote;
    remote.SetLocal(false);
    remote.SetIpAddress("192.168.100.200");
    // Its harness refused it at the start.
    ControllerState refused;
    refused.SetLocal(false);
    refused.SetIpAddress("192.168.100.200");
    refused.SetChangedNothing(true);
    const wxString here = wxString::Format("\"%s/bin/Preflight\" --restore", ExpandEnvVars("%BENCHMARK_DIR%"));
    // The cast relies on SetUp having installed a FakeSystem. The language is changed on that same
    // object, so the frame need not be rebuilt for each case.
    auto& system = static_cast<platform::FakeSystem&>(platform::System());
    const struct {
        int language;
        const ControllerState* state;
    } cases[] = {{platform::kLanguageEnglish, &local}, {platform::kLanguageGerman, &local},
                 {platform::kLanguageChinese, &local}, {platform::kLanguageEnglish, &remote},
                 {platform::kLanguageGerman, &remote}, {platform::kLanguageChinese, &remote},
                 {platform::kLanguageEnglish, &refused}, {platform::kLanguageGerman, &refused},
                 {platform::kLanguageChinese, &refused}};
    for (const auto& c : cases) {
        // Every failure in the pass is tagged with the language number and the kind of state.
        SCOPED_TRACE(wxString::Format("language %d, %s", c.language,
                                      c.state == &refused ? "refused" : c.state->GetLocal() ? "local" : "remote"));
        system.language = c.language;
        frame_->ShowRunEnd(runend::RestoreHint(*c.state));
        Settle();
        // IsShownOnScreen also requires every parent to be shown, not just the text.
        ASSERT_TRUE(text->IsShownOnScreen());
        // The settings program of the machine whose settings the run changed,
        // run by the owner: as root it would put the desktop's settings back
        // in root's own profile instead.
        const wxString label = text->GetLabel();
        EXPECT_FALSE(label.Contains("sudo")) << label;
        if (c.state == &refused) {
            EXPECT_FALSE(label.Contains("--restore")) << "nothing to put back: " << label;
        } else if (c.state->GetLocal()) {
            EXPECT_TRUE(label.AfterLast('\n') == here) << label;
        } else {
            EXPECT_TRUE(label.AfterLast('\n').StartsWith("bin/Preflight --restore") && label.Contains("192.168.100.200"))
                << label;
            EXPECT_FALSE(label.Contains(ExpandEnvVars("%BENCHMARK_DIR%"))) << label;
        }
        // A best size larger than the actual size would mean the label is cut horizontally or
        // loses a line.
        const wxSize needed = text->GetBestSize();
        EXPECT_LE(needed.x, text->GetSize().x) << "cut at the right";
        EXPECT_LE(needed.y, text->GetSize().y) << "its second line cut";
        const wxRect strip = text->GetScreenRect();
        EXPECT_TRUE(frame_->GetBackgroundPanel()->GetScreenRect().Contains(strip));
        EXPECT_FALSE(strip.Intersects(frame_->GetContentPanel()->GetScreenRect()));
        EXPECT_FALSE(strip.Intersects(frame_->GetTab(AppId::SystemConfig)->GetScreenRect()));
    }
}

// The stop window exists from the start but stays hidden until the frame is hidden and the running
// icon is requested. Its stop button sends the stop command on to the application, and the idle
// icon hides the window again.
TEST_F(MainWindowTest, WithoutATrayAStopWindowStandsInForItDuringTheRun)
{
    // The virtual display has no notification area.
    ASSERT_FALSE(wxTaskBarIcon::IsAvailable());
    StopWindow* stop = frame_->GetStopWindow();
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->IsShown());

    frame_->Hide();
    frame_->ShowRunningTrayIcon();
    Settle();
    ASSERT_TRUE(stop->IsShown());
    const wxRect screen = wxDisplay(0u).GetGeometry();
    EXPECT_TRUE(screen.Contains(stop->GetScreenRect())) << "the window lies wholly on the screen";
    ClickAt(Centre(*stop->GetStopButton()));
    EXPECT_EQ(stops_, 1);
    frame_->ShowIdleTrayIcon();
    EXPECT_FALSE(stop->IsShown());
}

// The About box over the tabs: a click anywhere in it closes it and goes no
// further: over the results tab beneath, on its picture, on its text lines
// (the toolkit gives a click on a line to the line, not to the box) and near
// its edge.
TEST_F(MainWindowTest, AClickClosesTheAboutBoxAndReachesNothingBeneathIt)
{
    // The results tab is found by its command id. The About box is placed over the tab's centre
    // below.
    wxWindow* results = frame_->FindWindow(AppId::ShowResults);
    ASSERT_NE(results, nullptr);
    const wxPoint tab = Centre(*results);
    // The box's text lines, top to bottom.
    auto line = [](const AboutDialog& about, size_t index) -> const wxWindow& {
        std::vector<const wxWindow*> lines;
        for (const wxWindow* child : about.GetChildren())
            if (dynamic_cast<const wxStaticText*>(child))
                lines.push_back(child);
        return *lines.at(index);
    };
    const struct {
        const char* place;
        std::function<wxPoint(const AboutDialog&)> where;
    } clicks[] = {
        {"over the results tab", [&](const AboutDialog&) { return tab; }},
        {"in the middle of the picture", [&](const AboutDialog& about) { return Centre(*about.GetPicture()); }},
        {"on the version line", [&](const AboutDialog& about) { return Centre(line(about, 0)); }},
        {"on the rights line", [&](const AboutDialog& about) { return Centre(line(about, 1)); }},
        {"near the left edge",
         [](const AboutDialog& about) {
             const wxRect box = about.GetScreenRect();
             return wxPoint(box.x + 2, box.y + box.height / 2);
         }},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.place);
        // The box is a popup window parented to the frame. Its top left is placed 100 pixels up
        // and left of the tab's centre, and the assert confirms the box really covers that point.
        auto* about = new AboutDialog(frame_, wxID_ANY, "About", wxDefaultPosition, wxSize(682, 565),
                                      wxPOPUP_WINDOW);
        about->Move(tab - wxPoint(100, 100));
        about->Show();
        Settle();
        ASSERT_TRUE(about->GetScreenRect().Contains(tab));
        ClickAt(click.where(*about));
        EXPECT_FALSE(about->IsShown());
        about->Destroy();
        Settle();
    }
    // Five clicks were made over or near the tab, and none reached it as a results command.
    EXPECT_EQ(results_, 0);
}

// F1 and the help tab never do nothing silently: a box says why the guide
// does not open.
TEST_F(MainWindowTest, TheHelpSaysWhyTheGuideDoesNotOpen)
{
    windowtest::DialogCatcher boxes;
    // The same help command is sent three times, each under a different PATH and installation.
    wxCommandEvent help(wxEVT_MENU, AppId::HelpMenu);
    frame_->GetEventHandler()->ProcessEvent(help);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_TRUE(boxes.messages[0].Contains("is not installed")) << boxes.messages[0];

    // The guide is there, but no program to open it with.
    WriteFile("Help/Vantreo_Tidewell2014_User_Guide.html", "<html></html>");
    wxString path;
    wxGetEnv("PATH", &path);
    // PATH holds only the help folder, which contains no opener program. It is restored right
    // after the call so later steps see the original value.
    wxSetEnv("PATH", Path("Help"));
    frame_->GetEventHandler()->ProcessEvent(help);
    wxSetEnv("PATH", path);
    ASSERT_EQ(boxes.messages.size(), 2u);
    EXPECT_TRUE(boxes.messages[1].Contains("xdg-utils")) << boxes.messages[1];

    // An opener that is there but finds no web browser ends with an error,
    // which is told once it has ended.
    const wxString opener = WriteFile("Opener/xdg-open", "#!/bin/sh\nexit 3\n");
    // The script exits with status 3. It must be executable for the frame to run it as the opener.
    ASSERT_EQ(chmod(opener.fn_str(), 0755), 0);
    wxSetEnv("PATH", Path("Opener"));
    frame_->GetEventHandler()->ProcessEvent(help);
    wxSetEnv("PATH", path);
    // The third message comes only after the opener has exited, so the test pumps events until it
    // appears instead of checking at once.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return boxes.messages.size() == 3; }));
    EXPECT_TRUE(boxes.messages[2].Contains("found no web browser")) << boxes.messages[2];
    EXPECT_TRUE(boxes.messages[2].Contains(Path("Help/Vantreo_Tidewell2014_User_Guide.html"))) << boxes.messages[2];
}

}  // namespace
