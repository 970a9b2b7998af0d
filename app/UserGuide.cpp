/*
 * Opens the guide in the UI language with xdg-open as a child process, and reports each failure by
 * a log warning and a message box. A missing guide file stops before any process starts, and a
 * failed start deletes the process object at once. Otherwise the exit callback schedules the
 * deletion, and after an unsuccessful end it reports to the parent window if that window still
 * exists.
 */
#include "app/UserGuide.h"

#include "core/UiText.h"
#include "core/Utils.h"
#include "platform/ProcessRunner.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace userguide {

namespace {

void TellWhy(wxWindow* parent, const wxString& problem)
{
    wxLogWarning("%s", problem);
    wxMessageBox(problem, GetProductName(), wxOK | wxICON_WARNING, parent);
}

// The guide of the UI language below the installation's Help folder.
wxString GuidePath()
{
    return ExpandEnvVars(TextInUiLanguage("%BENCHMARK_DIR%/Help/Vantreo_Tidewell2014_User_Guide.html",
                                          "%BENCHMARK_DIR%/Help/Vantreo_Tidewell2014_User_Guide_DE.html",
                                          "%BENCHMARK_DIR%/Help/Vantreo_Tidewell2014_User_Guide_CN.html"));
}

}  // namespace

void Open(wxWindow* parent)
{
    const wxString guide = GuidePath();
    if (!wxFileName::FileExists(guide)) {
        TellWhy(parent, wxString::Format(TextInUiLanguage("The user guide %s is not installed.",
                                                          "Das Benutzerhandbuch %s ist nicht installiert.",
                                                          "未安装用户指南 %s。"),
                                         guide));
        return;
    }
    wxArrayString argv;
    argv.Add("xdg-open");
    argv.Add(guide);
    // The opener may outlive the program (it can wait for the browser it
    // started); it reports its end to the object that started it, which then goes.
    auto* opener = new platform::ChildProcess();
    opener->KeepRunningAfterUs();
    // A weak reference becomes null if the window is destroyed before the opener ends; the box
    // then has no parent.
    wxWeakRef<wxWindow> owner(parent);
    const bool started = opener->Start(argv, [opener, owner, guide](const platform::ExitStatus& status) {
        // Deletion waits for the event loop, so the opener is not destroyed while its own callback
        // runs.
        wxTheApp->CallAfter([opener] { delete opener; });
        if (status.Succeeded())
            return;
        // xdg-open says by its exit code that it found no program (no web
        // browser) or that the one it started failed.
        wxLogWarning("xdg-open did not open %s: %s", guide, status.Describe());
        TellWhy(owner.get(),
                wxString::Format(TextInUiLanguage("The user guide cannot be opened: xdg-open found no web browser "
                                                  "that could show it.\nOpen %s in a web browser.",
                                                  "Das Benutzerhandbuch kann nicht geöffnet werden: xdg-open fand "
                                                  "keinen Webbrowser, der es anzeigen kann.\nÖffnen Sie %s in einem "
                                                  "Webbrowser.",
                                                  "无法打开用户指南：xdg-open 找不到可以显示它的网页浏览器。\n"
                                                  "请在网页浏览器中打开 %s。"),
                                 guide));
    });
    if (started)
        return;
    // Start failed, so the opener is deleted here, and the message names xdg-utils as the package
    // to install.
    delete opener;
    TellWhy(parent, wxString::Format(
                        TextInUiLanguage("The user guide cannot be opened: xdg-open (package xdg-utils) is not "
                                         "installed.\nOpen %s in a web browser.",
                                         "Das Benutzerhandbuch kann nicht geöffnet werden: xdg-open (Paket "
                                         "xdg-utils) ist nicht installiert.\nÖffnen Sie %s in einem Webbrowser.",
                                         "无法打开用户指南：未安装 xdg-open（软件包 xdg-utils）。\n请在网页浏览器中打开 %s。"),
                        guide));
}

}  // namespace userguide
