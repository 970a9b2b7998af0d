/*
 * Runs the browser's result handling behind its window. The constructor sets up the warning sink
 * and takes the queued hand-over and drop events; CreateFrame makes the window and binds its
 * buttons and file list to the session's handlers. Paths from Open, a hand-over or a drop go
 * through OpenFiles, which checks each one, lists it in the frame and passes one to
 * LoadResultsFile. That reads and verifies the file again and, only on success, keeps the parsed
 * result, its path, its verified bytes and the system description parsed from it. Save, PDF export
 * and upload all work from that held state, and Unload clears it whenever a load fails.
 */
#include "browser/BrowserSession.h"

#include "browser/BrowserIds.h"
#include "browser/FDRDropTarget.h"
#include "browser/ResultBrowserFrame.h"
#include "browser/ResultFileCheck.h"
#include "browser/ResultsUploader.h"
#include "controller/ResultsFile.h"
#include "core/Utils.h"
#include "platform/AtomicFile.h"
#include "platform/Platform.h"
#include "sysdesc/SysDesController.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>


namespace {

// The machine-wide registry key and value under which the last opened path is kept.
const char* const kBrowserKey = "HKLM\\Software\\Vantreo\\Results Browser";
const char* const kLastOpened = "LastOpened";

// Both conditions are needed: without either one, GetLastOpened returns an empty path and
// SetLastOpened writes nothing.
bool MayUseMachineSettings()
{
    return IsUserAdmin() && IsElevated();
}

}  // namespace

BrowserSession::BrowserSession(int language, std::unique_ptr<IReportBuilder> report)
    : labels_(language), report_(std::move(report)), system_(std::make_unique<SysDesController>())
{
    // The default sink shows a modal warning over frame_, read at the time the warning is shown.
    // Before CreateFrame, or after the frame is gone, the box has no parent.
    warn_ = [this](const wxString& text) {
        wxMessageBox(text, GetProductName(), wxOK | wxICON_WARNING, frame_);
    };
    // ListenForHandOvers gives the hand-over server this session as its target, so that event is
    // bound here on the session and not on the frame.
    Bind(wxEVT_MENU, &BrowserSession::OnHandOverFiles, this, browserid::kHandOverFiles);
    Bind(wxEVT_MENU, &BrowserSession::OnDroppedFiles, this, browserid::kDroppedFiles);
}

BrowserSession::~BrowserSession() = default;

ResultBrowserFrame* BrowserSession::CreateFrame(const wxString& title)
{
    // frame_ is not owned here. OnFrameDestroyed sets it back to null, and the hand-over and drop
    // handlers test it before use.
    frame_ = new ResultBrowserFrame(title, labels_.GetLanguage(), this);
    frame_->Bind(wxEVT_BUTTON, &BrowserSession::OnOpen, this, browserid::kOpen);
    frame_->Bind(wxEVT_BUTTON, &BrowserSession::OnSave, this, browserid::kSave);
    frame_->Bind(wxEVT_BUTTON, &BrowserSession::OnSubmit, this, browserid::kSubmit);
    frame_->Bind(wxEVT_BUTTON, &BrowserSession::OnClose, this, browserid::kClose);
    frame_->Bind(wxEVT_CHOICE, &BrowserSession::OnSelectFile, this, browserid::kFileList);
    frame_->Bind(wxEVT_DESTROY, &BrowserSession::OnFrameDestroyed, this);
    return frame_;
}

void BrowserSession::OnFrameDestroyed(wxWindowDestroyEvent& event)
{
    // Only the frame's own destruction clears the pointer; a destroy event that reaches this
    // handler from another window leaves it alone.
    if (event.GetEventObject() == frame_)
        frame_ = nullptr;
    // Skip lets other handlers of the destroy event run as well.
    event.Skip();
}

bool BrowserSession::ListenForHandOvers(const wxString& folder, const wxString& name)
{
    // The server is kept only once it listens. On failure it is destroyed here and handOver_ keeps
    // its previous value, which is null on a first call, so hand-over events are ignored.
    auto server = std::make_unique<handover::Server>(this, browserid::kHandOverFiles);
    if (!server->Listen(folder, name))
        return false;
    handOver_ = std::move(server);
    return true;
}

void BrowserSession::OpenFiles(const wxArrayString& paths, std::vector<RefusedFile> refused)
{
    wxBusyCursor busy;
    wxString verified;
    // Later paths that verify win: with paths a, b and c where a and c verify, c is the one shown.
    for (const wxString& path : paths) {
        const ResultFileProblem problem = CheckResultFile(path);
        // A file that passes the check but that the frame does not add is refused as unreadable,
        // since the check itself reported no problem.
        if (problem == ResultFileProblem::kNone && frame_->AddFile(path, 0))
            verified = path;
        else
            refused.push_back({path, problem == ResultFileProblem::kNone ? ResultFileProblem::kUnreadable : problem});
    }
    wxString unverified;
    bool shownRefused = false;
    // Refused files are listed too, each marked with its problem. One that ends up in the frame's
    // list becomes the fallback to show.
    for (const RefusedFile& file : refused) {
        frame_->AddUnverified(file, 0);
        if (frame_->GetFiles().Find(file.path) != wxNOT_FOUND)
            unverified = file.path;
        // Notes whether the result now shown was among the refused. Its file was opened again and
        // failed, so it must be reloaded to show why rather than stay on screen.
        shownRefused = shownRefused || (results_ && file.path == loaded_.path);
    }
    // The last file that verified is shown. Without one, the result shown
    // stays, unless its file was opened again and no longer verifies: the
    // view then says why, as its entry does. With none shown, the view says
    // why the last file listed did not open.
    wxString shown = verified;
    // Three cases. If the shown result's file was refused, it is reloaded and fails with its
    // reason. If a result is shown and its file was not refused, shown stays empty and nothing
    // reloads. If nothing is shown, the last refused path that made it into the list is loaded and
    // shows its reason.
    if (shown.empty())
        shown = shownRefused ? loaded_.path : results_ ? wxString() : unverified;
    if (!shown.empty()) {
        frame_->Select(shown);
        // LoadResultsFile reads and verifies the file afresh rather than relying on the check
        // above.
        LoadResultsFile(shown);
    }
    frame_->ShowRefused(refused);
}

void BrowserSession::LoadResultsFile(const wxString& path)
{
    wxBusyCursor busy;
    // The window comes forward before the empty-path test, so even a call with no path raises it.
    if (frame_->IsShown())
        frame_->Raise();
    if (path.empty())
        return;
    frame_->ForgetServerMessage();
    // A file that fails is never shown as if loaded: the view says why, and
    // nothing is left that Save or Submit could give out in its place.
    auto results = std::make_unique<ResultsFile>();
    std::string bytes;
    // Starting at kMissing sends a path that does not exist into the failure branch without any
    // read.
    ResultFileProblem problem = ResultFileProblem::kMissing;
    if (!wxFileName::FileExists(path))
        wxLogError("File does not exist %s", path);
    else if ((problem = ReadVerifiedResult(path, bytes, *results)) != ResultFileProblem::kNone)
        wxLogError("Failed to read results file %s", path);
    if (problem != ResultFileProblem::kNone) {
        // Any earlier result is dropped too, so Save and Submit find nothing to give out.
        Unload();
        frame_->ShowUnverified({path, problem});
        return;
    }
    // Result, path and bytes are replaced together, so Save and Submit give out exactly the bytes
    // just verified.
    results_ = std::move(results);
    loaded_ = {path, std::move(bytes)};
    system_ = LoadSystemDescription(*results_);
    SetLastOpened(path);
    // A file that verifies but names another benchmark is not kept: it is unloaded and its entry
    // is taken out of the list.
    if (results_->GetBenchmark() != GetProductName()) {
        wxLogError("Failed to load unsupported FDR created by %s", results_->GetBenchmark());
        Unload();
        frame_->ShowNothing();
        frame_->RemoveCurrent();
        return;
    }
    // The report is built with the session's labels, so it prints in the language the session was
    // created with.
    frame_->ShowReport(path, report_->BuildReport(*results_, *system_, labels_, 1.7, false));
}

void BrowserSession::Unload()
{
    results_.reset();
    loaded_ = {};
    // The holder is replaced by a fresh empty one rather than set to null, because GetSystem
    // dereferences system_ without a test.
    system_ = std::make_unique<SysDesController>();
}

bool BrowserSession::SaveCopy(const wxString& target)
{
    if (!results_)
        return false;
    wxString error;
    // Writes the bytes kept at load time, not the file now on disk, with mode 0644; the error text
    // the call returns is logged.
    if (!platform::WriteFileAtomically(target, loaded_.bytes, 0644, &error)) {
        wxLogError("Failed to save %s as %s: %s", loaded_.path, target, error);
        return false;
    }
    return true;
}

bool BrowserSession::ExportPdf(const wxString& target)
{
    if (!results_)
        return false;
    wxBusyCursor busy;
    return report_->ExportPdf(*results_, *system_, labels_, target);
}

void BrowserSession::SubmitResults()
{
    if (!results_)
        return;
    // Upload settings are read from the registry on each submit, so a change takes effect at the
    // next upload.
    ResultsUploader uploader(UploadSettings::Read(platform::Registry()));
    const ResultsUploader::Outcome outcome = uploader.Upload(loaded_.bytes);
    // An upload that failed leaves no message of an earlier one standing.
    if (outcome.kind != ResultsUploader::Outcome::kServerMessage)
        frame_->ForgetServerMessage();
    switch (outcome.kind) {
    case ResultsUploader::Outcome::kServerMessage:
        frame_->ShowStatusMessage(outcome.text);
        break;
    case ResultsUploader::Outcome::kWarning:
        warn_(outcome.text);
        break;
    case ResultsUploader::Outcome::kError:
        wxLogError("%s", outcome.text);
        break;
    }
}

wxString BrowserSession::GetLastOpened()
{
    wxString path;
    if (MayUseMachineSettings())
        platform::Registry().ReadString(kBrowserKey, kLastOpened, path);
    return path;
}

void BrowserSession::SetLastOpened(const wxString& path)
{
    if (MayUseMachineSettings() && !platform::Registry().WriteString(kBrowserKey, kLastOpened, path))
        wxLogWarning("The last opened file cannot be remembered");
}

void BrowserSession::OnOpen(wxCommandEvent& event)
{
    // The dialog starts in the Results folder of the installation that BENCHMARK_DIR names.
    const wxString path = frame_->AskOpenPath(ExpandEnvVars("%BENCHMARK_DIR%/Results/"));
    frame_->ResetNotice();
    if (!path.empty())
        OpenFiles(wxArrayString(1, &path));
}

void BrowserSession::OnSave(wxCommandEvent& event)
{
    const SaveTarget target = frame_->AskSavePath();
    switch (target.kind) {
    case SaveKind::kFdr:
        SaveCopy(target.path);
        break;
    case SaveKind::kPdf:
        ExportPdf(target.path);
        break;
    case SaveKind::kNothing:
        break;
    }
}

void BrowserSession::OnSubmit(wxCommandEvent& event)
{
    SubmitResults();
}

void BrowserSession::OnClose(wxCommandEvent& event)
{
    frame_->CloseWindow();
}

void BrowserSession::OnSelectFile(wxCommandEvent& event)
{
    frame_->SelectCurrent();
    // The selected entry becomes current first, and its file is read and verified again on every
    // selection.
    LoadResultsFile(frame_->GetCurrentPath());
}

void BrowserSession::OnHandOverFiles(wxCommandEvent& event)
{
    // Paths that arrive while there is no frame stay pending in the server and are taken with the
    // next hand-over event.
    if (handOver_ && frame_)
        OpenFiles(handOver_->TakeFiles());
}

void BrowserSession::OnDroppedFiles(wxCommandEvent& event)
{
    if (frame_)
        OpenFiles(frame_->GetFileDropTarget()->GetFiles(), frame_->GetFileDropTarget()->GetRefused());
}

std::unique_ptr<SysDesController> BrowserSession::LoadSystemDescription(const ResultsFile& results)
{
    const wxString& text = results.GetSysInfo();
    // A result with no stored description gets an empty holder without any parsing.
    if (text.empty())
        return std::make_unique<SysDesController>();
    Xml2Document stored;
    if (!stored.LoadFromString(text, true)) {
        wxLogWarning("The stored system description cannot be read; the tested system is shown as unknown");
        return std::make_unique<SysDesController>();
    }
    return std::make_unique<SysDesController>(stored.GetRoot());
}
