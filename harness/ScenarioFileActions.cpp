/*
 * Implements the three scenario requests over one base class. ReadOptions loads the scenario from
 * the request, checking its signature unless in debug mode. DoWork blocks input, then either fails
 * with 1002 for a scenario that did not load, or posts its name and calls the subclass's WorkOn.
 * Each WorkOn reports through SetStatus, 0 on success, or through Fail, whose text WriteResponse
 * adds to the response.
 */
#include "harness/ScenarioFileActions.h"

#include "core/UiText.h"
#include "core/Utils.h"
#include "harness/HarnessState.h"
#include "harness/Scenario.h"
#include "platform/Platform.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

constexpr int kBusyFirstDelayMs = 2000;

// Status codes set by Fail, one per kind of failure; success sets 0.
constexpr int kLoadFailed = 1002;
constexpr int kHashFailed = 1010;
constexpr int kDecryptFailed = 1011;
constexpr int kStateSaveFailed = 1013;
constexpr int kStateRemoveFailed = 1014;

wxString IntegrityCheckText()
{
    return TextInUiLanguage("Integrity Check", "Integritätsprüfung", "完整性检查");
}

}  // namespace

ActionScenarioFiles::ActionScenarioFiles(wxEvtHandler* handler, int eventId, int type, bool debug)
    : ActionNormal(handler, eventId, type)
{
    SetDebug(debug);
    StartBusyText(IntegrityCheckText(), kBusyFirstDelayMs);
}

ActionScenarioFiles::~ActionScenarioFiles() = default;

wxString ActionScenarioFiles::StateFilePath()
{
    // Expanded on each call, so the path follows the environment as it is now.
    return ExpandEnvVars(HarnessState::kFileName);
}

void ActionScenarioFiles::ReadOptions(const MessageData& request)
{
    std::string_view text;
    request.GetUtf8("scenario", text);
    scenario_ = std::make_unique<Scenario>();
    // A scenario that fails to load is dropped instead of failing here, so DoWork reports the
    // error as 1002.
    if (!scenario_->Load(text, !IsDebug()))
        scenario_.reset();
}

void ActionScenarioFiles::WriteResponse(MessageData& response)
{
    // The base writes its keys first; the error text is added only when some step set one.
    ActionNormal::WriteResponse(response);
    const wxString text = GetErrorMessage();
    if (!text.empty())
        response.SetString("errormessage", text);
}

void ActionScenarioFiles::DoWork()
{
    platform::InputBlocker().Block(true);
    if (!scenario_) {
        Fail(kLoadFailed, "Failed to load scenario");
        return;
    }
    PostScenario(scenario_->GetName());
    WorkOn(*scenario_);
}

void ActionScenarioFiles::Fail(int status, const wxString& text)
{
    SetStatus(status);
    SetErrorMessage(text);
}

ActionCheckSecurity::ActionCheckSecurity(wxEvtHandler* handler, int eventId, bool debug)
    : ActionScenarioFiles(handler, eventId, MessageType::RequestCheckSecurity, debug)
{
}

void ActionCheckSecurity::WorkOn(const Scenario& scenario)
{
    PostStatusMessage(IntegrityCheckText() + "...");
    // In debug mode the check is skipped and reported as passed.
    if (IsDebug()) {
        wxLogVerbose("%s: skipping security check on %s scenario since running in debug mode",
                     "ActionCheckSecurity::DoWork", scenario.GetName());
        SetStatus(0);
        return;
    }
    wxLogMessage("%s: performing security check on %s scenario", "ActionCheckSecurity::DoWork", scenario.GetName());
    if (!scenario.CheckIntegrity()) {
        Fail(kHashFailed, "Security check failed while hashing files");
        return;
    }
    SetStatus(0);
}

ActionDecrypt::ActionDecrypt(wxEvtHandler* handler, int eventId, bool debug)
    : ActionScenarioFiles(handler, eventId, MessageType::RequestDecrypt, debug)
{
}

void ActionDecrypt::WorkOn(const Scenario& scenario)
{
    const wxArrayString files = scenario.GetEncryptList();
    // When DecryptFiles fails it has already restored what it touched, so only the status is set
    // here.
    if (!Scenario::DecryptFiles(files)) {
        Fail(kDecryptFailed, "Failed while decrypting files");
        return;
    }
    // The state file is written only after every file is decrypted, and it lists all of them.
    HarnessState state;
    state.AddEncrypted(files);
    if (!state.Save(StateFilePath())) {
        // Without the record a restart would leave the plain copies behind.
        Scenario::RestoreFiles(files);
        Fail(kStateSaveFailed, "Failed to save state file");
        return;
    }
    SetStatus(0);
}

ActionEncrypt::ActionEncrypt(wxEvtHandler* handler, int eventId, bool debug)
    : ActionScenarioFiles(handler, eventId, MessageType::RequestEncrypt, debug)
{
}

void ActionEncrypt::WorkOn(const Scenario& scenario)
{
    // RestoreFiles reports no failure and leaves files without a ".enc" copy alone, so this runs
    // even when nothing was decrypted.
    Scenario::RestoreFiles(scenario.GetEncryptList());
    const wxString stateFile = StateFilePath();
    // A missing state file is not an error; only one that exists and cannot be removed fails the
    // request.
    if (wxFileName::FileExists(stateFile) && !wxRemoveFile(stateFile)) {
        Fail(kStateRemoveFailed, "Failed to remove state file");
        return;
    }
    SetStatus(0);
}
