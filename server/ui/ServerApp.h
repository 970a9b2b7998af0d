#pragma once
// "Tidewell 2014 Server": the harness as a program of its own. It checks that
// it may run, restores scenario files left decrypted by an interrupted run,
// shows its log in its window and serves one controller at a time over TCP,
// mirroring its log to that controller.

#include <wx/app.h>

#include <memory>

class Harness;
class NetLog;
class ServerFrame;
class wxCloseEvent;
namespace platform {
class InstanceLock;
}

class ServerApp : public wxApp {
public:
    ServerApp();
    ~ServerApp() override;

    bool OnInit() override;
    int OnExit() override;

    // The folder of the running program; empty (logged) when unknown.
    static wxString GetAppPath();
    // Applies and removes a harness state file left by an interrupted run;
    // true when there was none or it was applied. One that cannot be read or
    // verified is moved aside, so the next start goes on without it.
    static bool CleanHarnessState(const wxString& fileName);

private:
    bool CheckSingleInstance(const wxString& title);
    // Start-up cannot go on: the line is logged and shown.
    bool Fail(const wxString& line);
    void OnFrameClose(wxCloseEvent& event);
    // Ends the mirror before the window or the transport goes.
    void StopMirroring();

    std::unique_ptr<platform::InstanceLock> lock_;
    std::unique_ptr<Harness> harness_;
    ServerFrame* frame_ = nullptr;
    NetLog* netLog_ = nullptr;  // the active log target while it exists
};
