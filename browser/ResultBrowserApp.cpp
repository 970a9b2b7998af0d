#include "browser/ResultBrowserApp.h"

#include "browser/BrowserSession.h"
#include "browser/HandOver.h"
#include "browser/ResultBrowserFrame.h"
#include "browser/WindowTexts.h"
#include "core/Utils.h"
#include "core/Xml2Schema.h"
#include "platform/Environment.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace {

const char* const kVendor = "Vantreo";
const char* const kAppName = "Results Browser";
}  // namespace

ResultBrowserApp::ResultBrowserApp() = default;

ResultBrowserApp::~ResultBrowserApp()
{
    Xml2Schema::FreeSearchPath();
}

bool ResultBrowserApp::OnInit()
{
    // Paths on the command line are the caller's: they are taken against its
    // folder, before the program moves to its own.
    const wxString callerFolder = wxGetCwd();
    SetVendorName(kVendor);
    SetAppName(kAppName);
    // Before anything is written: the keys that verify results are read
    // from the installation folder.
    const wxString startProblem = StartProblem();
    if (!startProblem.empty()) {
        wxMessageBox(startProblem, wxString::Format("%s Error", kAppName), wxOK | wxICON_ERROR);
        return false;
    }
    const int language = platform::System().GetUiLanguage();
    session_ = std::make_unique<BrowserSession>(language, CreateReportBuilder());
    wxImage::AddHandler(new wxPNGHandler);
    const wxString title = WindowTexts(language).Title(kVendor, GetProductName(), GetVersionString());

    const wxString programFolder = GetProgramFolder();
    if (!programFolder.empty())
        wxSetWorkingDirectory(programFolder);
    ResultBrowserFrame* frame = session_->CreateFrame(title);

    wxCmdLineParser parser(argc, argv);
    parser.AddParam("FDR file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
    if (parser.Parse(false) != 0) {
        wxLogError("Failed to parse command line arguments");
        return Fail();
    }

    // The browser sets itself to start at no log-on: an entry written for
    // the next log-on outlives a power-off (nothing is left to remove it) and
    // would start the browser for good.
    wxArrayString given;
    for (size_t i = 0; i < parser.GetParamCount(); ++i)
        given.Add(handover::AbsolutePath(parser.GetParam(i), callerFolder));

    // A running browser checks the files itself and tells which it refused.
    const wxString runtimeFolder = platform::RuntimeFolder();
    const wxString display = handover::DisplayKey();
    if (!TakeSingleInstance(runtimeFolder, display, title, given))
        return Fail() || handedOver_;
    if (runtimeFolder.empty() ||
        !session_->ListenForHandOvers(runtimeFolder, handover::SocketName(kInstanceName, display))) {
        wxLogError("Failed to start IPC service");
        return Fail();
    }

    if (!given.empty()) {
        session_->OpenFiles(given);
    } else {
        const wxString path = BrowserSession::GetLastOpened();
        if (!path.empty() && wxFileName::FileExists(path) && frame->AddFile(path, 0))
            session_->LoadResultsFile(path);
    }
    frame->Show();
    return true;
}

int ResultBrowserApp::OnRun()
{
    return handedOver_ ? 0 : wxApp::OnRun();
}

int ResultBrowserApp::OnExit()
{
    session_.reset();
    lock_.reset();
    return wxApp::OnExit();
}

wxString ResultBrowserApp::GetProgramFolder()
{
    return wxFileName(platform::ExecutablePath()).GetPath();
}

bool ResultBrowserApp::TakeSingleInstance(const wxString& folder, const wxString& display, const wxString& title,
                                          const wxArrayString& files)
{
    lock_ = std::make_unique<platform::InstanceLock>();
    if (!lock_->AnotherRuns(folder, handover::LockName(kInstanceName, display)))
        return true;
    platform::System().ActivateWindow(title);
    handedOver_ = files.empty() || handover::SendTopic(folder, handover::SocketName(kInstanceName, display), files);
    if (!handedOver_)
        wxLogError("Failed to connect to IPC service");
    lock_.reset();
    return false;
}

bool ResultBrowserApp::Fail()
{
    if (session_->GetFrame())
        session_->GetFrame()->Destroy();
    return false;
}
