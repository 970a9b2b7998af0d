#pragma once
// "Tidewell 2014 Result Browser": shows, saves, exports and uploads result
// files. One instance runs per user and display: a later start on the same
// display hands its files to the running one over a local socket, brings its
// window to the front and ends.

#include <wx/app.h>

#include <memory>

class BrowserSession;
namespace platform {
class InstanceLock;
}

class ResultBrowserApp : public wxApp {
public:
    // The name of the single-instance lock and of the hand-over socket, each
    // followed by the display (handover::LockName, handover::SocketName).
    static constexpr const char* kInstanceName = "Tidewell 2014 Result Browser.exe";

    ResultBrowserApp();
    ~ResultBrowserApp() override;

    bool OnInit() override;
    int OnExit() override;
    // A start that handed its files to the running browser ends with 0.
    int OnRun() override;

    // The folder of the running program.
    static wxString GetProgramFolder();

private:
    // True when this is the only instance; otherwise the files are handed
    // to the running one.
    bool TakeSingleInstance(const wxString& folder, const wxString& display, const wxString& title,
                            const wxArrayString& files);
    bool Fail();

    std::unique_ptr<platform::InstanceLock> lock_;
    bool handedOver_ = false;  // this start's work went to the running browser
    std::unique_ptr<BrowserSession> session_;
};
