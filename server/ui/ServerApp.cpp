#include "server/ui/ServerApp.h"

#include "core/Utils.h"
#include "harness/Harness.h"
#include "harness/HarnessState.h"
#include "harness/Scenario.h"
#include "platform/Environment.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"
#include "server/NetLog.h"
#include "server/ServerMessage.h"
#include "server/ServerSettings.h"
#include "server/ui/ServerFrame.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace {

const char* const kOnInit = "ServerApp::OnInit";
const char* const kVendor = "Vantreo";
const char* const kAppName = "Tidewell 2014 Server";

wxString ErrorCaption()
{
    return wxString::Format("%s Error", kAppName);
}

}  // namespace

ServerApp::ServerApp() = default;
ServerApp::~ServerApp() = default;

bool ServerApp::OnInit()
{
    // Until the window shows the log, records go to the terminal.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    SetVendorName(kVendor);
    SetAppName(kAppName);
    wxInitAllImageHandlers();
    const wxString title = wxString::Format("%s %s %s", kVendor, kAppName, GetVersionString());

    // Before anything is written (its lock is the first).
    const wxString startProblem = StartProblem();
    if (!startProblem.empty()) {
        wxMessageBox(startProblem, ErrorCaption(), wxOK | wxICON_ERROR);
        return false;
    }
    if (!CheckSingleInstance(title))
        return false;
    if (!platform::System().IsAdministrator()) {
        wxMessageBox("Administrator rights required to run", ErrorCaption(), wxOK | wxICON_ERROR);
        return false;
    }

    const wxString appPath = GetAppPath();
    if (!appPath.empty())
        wxSetWorkingDirectory(appPath);
    if (!CleanHarnessState(HarnessState::kFileName))
        return Fail(wxString::Format("%s: problem with harness state file: %s", kOnInit, HarnessState::kFileName));

    frame_ = new ServerFrame(nullptr, wxID_ANY);
    frame_->Bind(wxEVT_CLOSE_WINDOW, &ServerApp::OnFrameClose, this);
    frame_->Show();
    wxLogMessage("%s %s started", kAppName, GetVersionString());

    const ServerSettings settings = ServerSettings::Read(platform::Registry());
    harness_ = std::make_unique<Harness>();
    auto transport = std::make_unique<ServerMessage>(harness_.get(), Harness::kTransportEventId,
                                                     settings.listenAddress, settings.port, settings.allowed,
                                                     settings.requestTimeout);
    ServerMessage& listening = *transport;
    harness_->SetMessage(std::move(transport));
    harness_->WatchSuspend();

    if (!listening.Connect()) {
        // Whoever listens there instead would be the one a controller finds.
        const wxString why = listening.GetListenProblem();
        const wxString line = wxString::Format("%s: server connection failed", kOnInit);
        return Fail(why.empty() ? line : line + ": " + why);
    }
    wxLogMessage("%s: listening on %s port %u for %s", kOnInit, settings.listenAddress,
                 static_cast<unsigned>(listening.GetListenPort()), settings.allowed.Describe());
    netLog_ = new NetLog(listening);
    return true;
}

int ServerApp::OnExit()
{
    StopMirroring();
    harness_.reset();
    lock_.reset();
    delete wxConfigBase::Set(nullptr);
    return 0;
}

wxString ServerApp::GetAppPath()
{
    const wxString path = wxFileName(platform::ExecutablePath()).GetPath();
    if (path.empty())
        wxLogVerbose("%s: application path not found.", "ServerApp::GetAppPath");
    return path;
}

bool ServerApp::CleanHarnessState(const wxString& fileName)
{
    return HarnessState::CleanUpAtStart(fileName, &Scenario::RestoreFiles);
}

bool ServerApp::CheckSingleInstance(const wxString& title)
{
    // In the runtime folder, which a restart empties, and held only while
    // the server lives: the server started at logon after a restart never
    // takes a left-over lock for a running server.
    lock_ = std::make_unique<platform::InstanceLock>();
    if (!lock_->AnotherRuns(platform::InstanceLock::DefaultFolder(), "Tidewell 2014 Server.exe"))
        return true;
    platform::System().ActivateWindow(title);
    // On the terminal (the log's target until the window shows it): nothing
    // else would tell why this start ended.
    wxLogMessage("%s is already running (process %ld); this start ends.", kAppName, lock_->Holder());
    return false;
}

bool ServerApp::Fail(const wxString& line)
{
    wxLogMessage("%s", line);
    // The program ends at once: the window would vanish with the line in it.
    wxMessageBox(line, ErrorCaption(), wxOK | wxICON_ERROR);
    if (frame_)
        frame_->Destroy();
    return false;
}

void ServerApp::OnFrameClose(wxCloseEvent& event)
{
    StopMirroring();
    event.Skip();
}

void ServerApp::StopMirroring()
{
    delete netLog_;
    netLog_ = nullptr;
}
