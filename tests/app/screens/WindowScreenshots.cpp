// Draws the windows of "Tidewell 2014" and of its result browser as a user
// meets them, with the pictures of the installation that BENCHMARK_DIR
// names, in the user-interface language of TIDEWELL_UI_LANGUAGE, and saves
// a picture of each from the screen (DISPLAY) into a folder:
//
//     window-screenshots <folder> <suffix>
//
// writes <folder>/main-window-<suffix>.png, main-window-run-ended-... and
// main-window-remote-run-ended-... (the main window back at the end of a run
// on this notebook and of one driven from this machine, saying how the run's
// settings are put back), hud-..., hud-<phase>-... (the
// status line as each phase of a run begins, and as the link of a remote run
// is lost), about-..., verify-...,
// verify-after-restart-... (the check of a run resumed after the settings
// step's restart, on a notebook still online), stop-window-... (the stop
// control of a desktop without a tray), help-no-browser-... (the box of the
// help when xdg-open finds no web browser for the guide) and result-browser-....
#include "app/AboutDialog.h"
#include "app/RunEnd.h"
#include "app/HUD.h"
#include "app/HudStatus.h"
#include "app/StandAloneFrame.h"
#include "app/StopWindow.h"
#include "app/UserGuide.h"
#include "browser/BrowserSession.h"
#include "browser/ReportBuilder.h"
#include "browser/ResultBrowserFrame.h"
#include "controller/Aggregation.h"
#include "controller/AggregationItems.h"
#include "controller/ConnectionWatch.h"
#include "controller/ControllerState.h"
#include "controller/ResultItem.h"
#include "controller/ResultsFile.h"
#include "controller/ui/VerifyDialog.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "platform/Platform.h"
#include "platform/X11Session.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/modalhook.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

void Settle(int ms)
{
    wxStopWatch watch;
    while (watch.Time() < ms) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

bool Save(wxTopLevelWindow& window, const wxString& path)
{
    window.Raise();
    window.Update();
    Settle(600);
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    wxString error;
    const char* display = std::getenv("DISPLAY");
    if (!platform::CaptureX11Screen(display ? display : "", width, height, rgb, error)) {
        fprintf(stderr, "%s\n", static_cast<const char*>(error.utf8_str()));
        return false;
    }
    wxImage screen(width, height);
    std::copy(rgb.begin(), rgb.end(), screen.GetData());
    const wxRect shown = window.GetScreenRect().Intersect(wxRect(0, 0, width, height));
    if (!screen.GetSubImage(shown).SaveFile(path, wxBITMAP_TYPE_PNG))
        return false;
    printf("%s\n", static_cast<const char*>(path.utf8_str()));
    return true;
}

// A finished run of the office scenario on battery, as the browser shows it.
wxString WriteResults(const wxString& folder)
{
    ResultsFile results;
    results.SetBenchmark(GetProductName());
    results.SetVersion(GetVersionString());
    results.SetBitness("64");
    results.SetProjectName("Notebook-01");
    results.SetIterationCount(3);
    results.SetScenarioSelected("Office Productivity");
    results.SetSystemConditioning(true);
    results.SetProcessIdleTask(true);
    results.SetBatteryInterval(60);
    wxString points;
    for (int minute = 0; minute <= 420; minute += 15)
        points << (points.empty() ? "" : ",") << wxString::Format("%d,%0.2f", minute, 100.0 - minute * 93.0 / 420);
    results.SetBatteryPoints(points);
    results.SetBatteryLife(421);
    MeasureItem step;
    step.SetKeyword("scenario");
    step.SetValue("Scenarios/Productivity/Productivity.xml");
    step.SetSection("scripts");
    for (int iteration = 1; iteration <= 3; ++iteration) {
        auto item = std::make_unique<ResultItem>(step);
        item->SetIteration(iteration);
        item->SetName("Office Productivity");
        item->SetGroup("productivity");
        item->SetScore(1180 + iteration * 11);
        results.AddResultItem(std::move(item));
    }
    results.SetCompletionDate(wxDateTime::Now());
    results.SetValid(true);
    const wxString path = folder + "/Notebook-01.fdr";
    if (results.Save(path))
        return path;
    wxLogError("Cannot write the result file %s", path);
    return wxString();
}

// The status line as each phase begins; the gauge shows the plug until the
// unplugging.
bool HudPhases(HUD& hud, const wxString& out, const wxString& suffix)
{
    using hudstatus::Phase;
    const struct {
        const char* name;
        Phase phase;
        bool plugged;
    } phases[] = {
        {"starting", Phase::Starting, true},     {"checking", Phase::Checking, true},
        {"ac-power", Phase::OnAcPower, true},    {"unplugging", Phase::Unplugging, true},
        {"on-battery", Phase::OnBattery, false}, {"ending", Phase::Ending, false},
    };
    bool saved = true;
    for (const auto& p : phases) {
        hud.SetBattery(p.plugged ? 0.97 : 0.64, p.plugged);
        hud.SetStatus(hudstatus::PhaseText(p.phase));
        saved = Save(hud, out + "/hud-" + p.name + "-" + suffix + ".png") && saved;
    }
    hud.SetStatus(ConnectionWatch::LostText(wxDateTime(14, wxDateTime::Dec, 2026, 23, 41, 7)));
    saved = Save(hud, out + "/hud-link-lost-" + suffix + ".png") && saved;
    hud.SetStatus(ConnectionWatch::BackText(wxTimeSpan::Seconds(73)));
    saved = Save(hud, out + "/hud-link-back-" + suffix + ".png") && saved;
    return saved;
}

bool MainWindowAndHud(const wxString& out, const wxString& suffix)
{
    Aggregation aggregation;
    if (!aggregation.Read(ExpandEnvVars("%BENCHMARK_DIR%/Config/Tidewell2014.agt"), false)) {
        fprintf(stderr, "cannot read the installation's run definition\n");
        return false;
    }
    auto* frame = new StandAloneFrame(aggregation, nullptr);
    ControllerState state;
    state.SetProjectName("Notebook-01");
    state.SetConditioningRun(true);
    state.SetProcessIdleTask(true);
    const GroupItemList groups = aggregation.GetGroups();
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i]->SetSelected(i == 0);
    frame->InitFromState(state, aggregation);
    frame->Move(20, 20);
    frame->Show();
    bool saved = Save(*frame, out + "/main-window-" + suffix + ".png");
    frame->ShowRunEnd(runend::RestoreHint(state));
    saved = Save(*frame, out + "/main-window-run-ended-" + suffix + ".png") && saved;
    state.SetLocal(false);
    state.SetIpAddress("192.168.100.200");
    frame->ShowRunEnd(runend::RestoreHint(state));
    saved = Save(*frame, out + "/main-window-remote-run-ended-" + suffix + ".png") && saved;

    auto* about = new AboutDialog(frame, wxID_ANY, GetProductName(), wxDefaultPosition, wxSize(682, 565),
                                  wxPOPUP_WINDOW);
    about->Move(60, 40);
    about->Show();
    saved = Save(*about, out + "/about-" + suffix + ".png") && saved;
    about->Destroy();

    auto* hud = new HUD(frame);
    hud->SetProject("Notebook-01");
    hud->SetScenario("Office Productivity");
    hud->SetStatus("Running Office Productivity");
    hud->SetIteration(2, 3, false, false);
    hud->SetEstimatedPerformance(1191);
    hud->SetEstimatedBattery(421);
    hud->SetBattery(0.64, false);
    frame->Hide();
    hud->Show(true);
    Settle(2500);
    saved = Save(*hud, out + "/hud-" + suffix + ".png") && saved;
    saved = HudPhases(*hud, out, suffix) && saved;
    frame->Destroy();
    return saved;
}

bool VerifyWindow(const wxString& out, const wxString& suffix)
{
    auto* verify = new VerifyDialog(nullptr, wxString::Format("%s %s %s", "Vantreo", GetProductName(),
                                                              GetVersionString()));
    verify->SetItem("Wireless Adapter", 0, "Wireless adapter is enabled", false);
    verify->SetItem("Internet Connection", 0, "Internet not connected", false);
    verify->SetItem("Battery 1 Charge", 0, "Battery charge 100%", false);
    verify->SetItem("Battery 1 Health", 1, "Battery health 78%", false);
    verify->SetItem("AC Power", 0, "AC power is plugged in", false);
    verify->UpdateSummary();
    verify->SetUnplugNotice(true);
    verify->Move(20, 20);
    verify->Show();
    const bool saved = Save(*verify, out + "/verify-" + suffix + ".png");
    verify->Destroy();
    return saved;
}

// The rows as the check of a resumed run writes them on a notebook that
// still reaches the internet: Continue stays disabled.
bool VerifyAfterRestart(const wxString& out, const wxString& suffix)
{
    auto* verify = new VerifyDialog(nullptr, wxString::Format("%s %s %s", "Vantreo", GetProductName(),
                                                              GetVersionString()));
    verify->SetItem("Wireless Adapter", 0,
                    wxString::Format(TextInUiLanguage("Wireless connection OK (%s)", "Drahtlose Verbindung OK (%s)",
                                                      "无线连接 OK (%s)"),
                                     "192.168.1.1"),
                    false);
    verify->SetItem("Internet Connection", 2, "Internet connection has been detected, please disconnect to proceed.",
                    false);
    verify->SetItem(TextInUiLanguage("Battery Charge", "Batterieaufladung", "电池电量"), 1,
                    wxString::Format(TextInUiLanguage("Battery charge %d%%", "Batterieaufladung %d%%", "电池电量 %d%%"),
                                     96),
                    false);
    verify->SetItem(TextInUiLanguage("Battery Health", "Akkustatus", "电池运行状况"), 0,
                    wxString::Format(TextInUiLanguage("Battery health %d%%", "Akkustatus %d%%", "电池运行状况 %d%%"),
                                     100),
                    false);
    verify->UpdateSummary();
    verify->SetUnplugNotice(true);
    verify->Move(20, 20);
    verify->Show();
    const bool saved = Save(*verify, out + "/verify-after-restart-" + suffix + ".png");
    verify->Destroy();
    return saved;
}

bool StopControl(const wxString& out, const wxString& suffix)
{
    auto* stop = new StopWindow(nullptr);
    stop->Show();
    const bool saved = Save(*stop, out + "/stop-window-" + suffix + ".png");
    stop->Destroy();
    return saved;
}

// Takes the text of the next message box instead of showing it.
class BoxText : public wxModalDialogHook {
public:
    BoxText() { Register(); }
    ~BoxText() override { Unregister(); }
    wxString message;
    wxString caption;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            message = box->GetMessage();
            caption = box->GetTitle();
        }
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// The help's box when xdg-open is there but finds no web browser: the
// guide of the installation, an opener that fails as xdg-open does without
// one, and the box's text drawn in a message box that stays open.
bool HelpWithoutBrowser(const wxString& out, const wxString& suffix)
{
    const wxString bin = out + "/no-browser";
    wxFileName::Mkdir(bin, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString opener = bin + "/xdg-open";
    std::ofstream(opener.fn_str()) << "#!/bin/sh\nexit 3\n";
    chmod(opener.fn_str(), 0755);
    wxString message;
    wxString caption;
    {
        wxString path;
        wxGetEnv("PATH", &path);
        BoxText box;
        wxSetEnv("PATH", bin);
        userguide::Open(nullptr);
        wxSetEnv("PATH", path);
        for (wxStopWatch watch; box.message.empty() && watch.Time() < 20000;)
            Settle(50);
        message = box.message;
        caption = box.caption;
    }
    wxRemoveFile(opener);
    wxRmdir(bin);
    if (message.empty())
        return false;
    // The box is pictured while it waits for its answer, then answered.
    wxGenericMessageDialog shown(nullptr, message, caption, wxOK | wxICON_WARNING);
    bool saved = false;
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        saved = Save(shown, out + "/help-no-browser-" + suffix + ".png");
        shown.EndModal(wxID_OK);
    });
    answer.StartOnce(200);
    shown.ShowModal();
    return saved;
}

bool ResultBrowser(const wxString& out, const wxString& suffix, const wxString& results)
{
    BrowserSession session(platform::System().GetUiLanguage(), CreateReportBuilder());
    ResultBrowserFrame* frame = session.CreateFrame("Vantreo Tidewell 2014 Results Browser");
    frame->Move(0, 0);
    frame->Show();
    session.OpenFiles(wxArrayString(1, &results));
    const bool saved = Save(*frame, out + "/result-browser-" + suffix + ".png");
    frame->Destroy();
    Settle(100);
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: window-screenshots <folder> <suffix>\n");
        return 2;
    }
    wxApp::SetInstance(new wxApp());
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        fprintf(stderr, "cannot initialise the windowing toolkit (is there a display?)\n");
        return 2;
    }
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxLog::SetVerbose(std::getenv("TW_SCREENSHOTS_VERBOSE") != nullptr);
    const wxString out = wxString::FromUTF8(argv[1]);
    const wxString suffix = wxString::FromUTF8(argv[2]);
    wxFileName::Mkdir(out, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString results = WriteResults(out);
    bool saved = !results.empty();
    saved = MainWindowAndHud(out, suffix) && saved;
    saved = VerifyWindow(out, suffix) && saved;
    saved = VerifyAfterRestart(out, suffix) && saved;
    saved = StopControl(out, suffix) && saved;
    saved = HelpWithoutBrowser(out, suffix) && saved;
    saved = !results.empty() && ResultBrowser(out, suffix, results) && saved;
    if (!results.empty())
        wxRemoveFile(results);
    return saved ? 0 : 1;
}
