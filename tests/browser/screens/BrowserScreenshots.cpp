// Draws the result browser showing a result that is not valid, as a user
// meets one after a run that ended early: the reason and the error the
// result file records; or, with "dialogs", its save and open dialogs over
// the window, the whole screen pictured (scripts/screenshots gives them the
// screen of a small notebook); or, with "unverified", the window opened with
// that result and a copy changed after it was signed, the copy selected. The
// language is TIDEWELL_UI_LANGUAGE's, the pictures those of the installation
// that BENCHMARK_DIR names; the picture is taken from the screen (DISPLAY):
//
//     browser-screenshots <folder> <suffix> [dialogs|unverified]
//
// writes <folder>/result-browser-invalid-<suffix>.png, with "dialogs"
// <folder>/save-dialog-<suffix>.png and <folder>/open-dialog-<suffix>.png,
// with "unverified" <folder>/result-browser-unverified-<suffix>.png.
#include "browser/BrowserSession.h"
#include "browser/ReportBuilder.h"
#include "browser/ResultBrowserFrame.h"
#include "browser/ResultFileDialog.h"
#include "browser/WindowTexts.h"
#include "controller/ResultsFile.h"
#include "core/ErrorCodeTexts.h"
#include "platform/Platform.h"
#include "platform/X11Session.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stopwatch.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A run stopped from the tray in its second iteration: what it saved so far.
wxString WriteStoppedRun(const wxString& folder)
{
    const int kStopped = 2012;
    ResultsFile results;
    results.SetBenchmark("Tidewell 2014");
    results.SetVersion("1.5.3.72");
    results.SetBitness("64");
    results.SetProjectName("Notebook-01");
    results.SetScenarioSelected("Office Productivity");
    results.SetIterationCount(3);
    results.SetSystemConditioning(true);
    results.SetProcessIdleTask(true);
    results.SetCompletionDate(wxDateTime::Now());
    results.SetValid(false);
    results.SetErrorCode(kStopped);
    results.SetErrorMessage(ErrorCodeTexts().GetText(kStopped));
    const wxString path = folder + "/Notebook-01 stopped.fdr";
    return results.Save(path) ? path : wxString();
}

// A copy of the result at `path` with its project name changed after it
// was signed; empty when it cannot be written.
wxString WriteTamperedCopy(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find("<projectname>");
    if (at == std::string::npos)
        return wxString();
    bytes.insert(at + 13, "X");
    const wxString copy = wxFileName(path).GetPath() + "/Notebook-02 changed.fdr";
    std::ofstream out(copy.fn_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return out ? copy : wxString();
}

// The window as the screen shows it, once everything has been drawn; with
// `wholeScreen` the screen around it too.
bool Picture(wxTopLevelWindow& window, const wxString& path, bool wholeScreen = false)
{
    window.Raise();
    for (wxStopWatch watch; watch.Time() < 800; wxMilliSleep(10))
        wxTheApp->Yield(true);
    const char* display = std::getenv("DISPLAY");
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    wxString error;
    if (!platform::CaptureX11Screen(display ? display : "", width, height, rgb, error)) {
        wxLogError("%s", error);
        return false;
    }
    wxImage screen(width, height, rgb.data(), true);
    const wxRect part = wholeScreen ? wxRect(0, 0, width, height) : window.GetScreenRect();
    return screen.GetSubImage(part.Intersect(wxRect(0, 0, width, height))).SaveFile(path, wxBITMAP_TYPE_PNG);
}

// The save and the open dialog over the window showing `results`.
bool PictureDialogs(ResultBrowserFrame& frame, const wxString& results, const wxString& out, const wxString& suffix)
{
    const WindowTexts texts(platform::System().GetUiLanguage());
    const wxFileName file(results);
    const struct {
        ResultFileDialog::Mode mode;
        const char* name;
        wxString folder;
        wxString file;
    } dialogs[] = {
        {ResultFileDialog::Mode::kSave, "save-dialog", file.GetPath(), file.GetFullName()},
        {ResultFileDialog::Mode::kOpen, "open-dialog", file.GetPath(), wxString()},
    };
    for (const auto& shown : dialogs) {
        auto* dialog = new ResultFileDialog(&frame, shown.mode, texts, shown.folder, shown.file);
        dialog->Show();
        const wxString picture = out + "/" + shown.name + "-" + suffix + ".png";
        const bool saved = Picture(*dialog, picture, true);
        dialog->Destroy();
        wxTheApp->Yield(true);
        if (!saved)
            return false;
        std::printf("%s\n", static_cast<const char*>(picture.utf8_str()));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 4 ? argv[3] : "";
    const bool dialogs = mode == "dialogs";
    const bool unverified = mode == "unverified";
    if (argc != 3 && !dialogs && !unverified) {
        std::fprintf(stderr, "usage: browser-screenshots <folder> <suffix> [dialogs|unverified]\n");
        return 2;
    }
    wxApp::SetInstance(new wxApp());
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "cannot initialise the windowing toolkit (is there a display?)\n");
        return 2;
    }
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr());
    const wxString out = wxString::FromUTF8(argv[1]);
    wxFileName::Mkdir(out, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString results = WriteStoppedRun(out);
    if (results.empty())
        return 1;
    wxArrayString opened(1, &results);
    if (unverified) {
        const wxString changed = WriteTamperedCopy(results);
        if (changed.empty())
            return 1;
        opened.Add(changed);
    }
    bool saved = false;
    {
        BrowserSession session(platform::System().GetUiLanguage(), CreateReportBuilder());
        ResultBrowserFrame* frame = session.CreateFrame("Vantreo Tidewell 2014 Results Browser");
        const wxString suffix = wxString::FromUTF8(argv[2]);
        if (dialogs) {
            frame->Centre();
        } else {
            // Tall enough for the reason below the run's facts.
            frame->SetSize(0, 0, 830, 860);
        }
        frame->Show();
        session.OpenFiles(opened);
        if (dialogs) {
            saved = PictureDialogs(*frame, results, out, suffix);
        } else {
            if (unverified) {
                frame->Select(opened.Last());
                session.LoadResultsFile(opened.Last());
            }
            const wxString picture =
                out + (unverified ? "/result-browser-unverified-" : "/result-browser-invalid-") + suffix + ".png";
            saved = Picture(*frame, picture);
            if (saved)
                std::printf("%s\n", static_cast<const char*>(picture.utf8_str()));
        }
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    for (const wxString& file : opened)
        wxRemoveFile(file);
    return saved ? 0 : 1;
}
