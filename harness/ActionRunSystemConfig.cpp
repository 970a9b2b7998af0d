#include "harness/ActionRunSystemConfig.h"

#include "core/Utils.h"
#include "platform/Platform.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kLaunchFailed = 1007;
constexpr int kConfigFailed = 1008;
// A restart the system would refuse.
constexpr int kRestartRefused = 1000;
// Preflight's exit code for "configured, no restart needed".
constexpr int kDoneWithoutReboot = 15;
constexpr int kBusyFirstDelayMs = 100;
// How much of the end of Preflight's standard error is kept for its reasons.
constexpr size_t kReasonBytes = 4096;
constexpr const char* kReasonMark = "Preflight: ";

// Preflight says why it failed on its standard error, a line starting with
// "Preflight: " per reason, between what the item scripts write there;
// without such a line all it wrote there counts. Joined into one line.
wxString ReasonsOf(const wxArrayString& lines)
{
    wxArrayString own;
    wxArrayString all;
    for (wxString line : lines) {
        line.Trim().Trim(false);
        if (line.empty())
            continue;
        all.Add(line);
        if (line.StartsWith(kReasonMark))
            own.Add(line);
    }
    wxString reasons;
    for (const wxString& line : own.empty() ? all : own)
        reasons += (reasons.empty() ? "" : "; ") + line;
    return reasons;
}

}  // namespace

ActionRunSystemConfig::ActionRunSystemConfig(wxEvtHandler* handler, int eventId)
    : ActionDeferred(handler, eventId, MessageType::RequestRunSystemConfig)
{
}

// A program still running is left alone here: the Harness halts an action
// before it deletes it, and the halt stops the program.
ActionRunSystemConfig::~ActionRunSystemConfig() = default;

void ActionRunSystemConfig::ReadOptions(const MessageData& request)
{
    request.GetString("configfile", configFile_);
}

void ActionRunSystemConfig::WriteResponse(MessageData& response)
{
    Action::WriteResponse(response);
    response.SetString("configfile", configFile_);
    if (GetStatus() == 0)
        response.SetBool("restart", rebootAfterwards_);
}

void ActionRunSystemConfig::DoWork()
{
    platform::InputBlocker().Block(true);
    DoRunSystemConfig();
}

wxString ActionRunSystemConfig::ResolveConfigFile(const wxString& configFile, const wxString& root,
                                                  const wxString& bin)
{
    wxString named = configFile;
    named.Replace("\\", "/");
    if (named.empty() || root.empty())
        return wxString();
    fs::path base = fs::path(root.utf8_string()).lexically_normal();
    if (!base.has_filename())
        base = base.parent_path();  // "/opt/tidewell/" names "/opt/tidewell"
    const fs::path file = (fs::path(bin.utf8_string()) / named.utf8_string()).lexically_normal();
    const fs::path inside = file.lexically_relative(base);
    if (!base.is_absolute() || inside.empty() || *inside.begin() == ".." || inside == ".")
        return wxString();
    return wxString::FromUTF8(file.string());
}

void ActionRunSystemConfig::FailToLaunch(const wxString& errorText)
{
    SetStatus(kLaunchFailed);
    SetErrorMessage(errorText);
    Done();
}

void ActionRunSystemConfig::DoRunSystemConfig()
{
    StartBusyText("Running System Config", kBusyFirstDelayMs);
    const wxString root = ExpandEnvVars("%BENCHMARK_DIR%");
    const wxString bin = root + "/bin";
    const wxString program = bin + "/Preflight";
    if (root.Contains("%") || !wxFileName::FileExists(program)) {
        wxLogError("Unable to launch System Config, not installed");
        FailToLaunch("Failed to launch process idle tasks");
        return;
    }
    const wxString configPath = ResolveConfigFile(configFile_, root, bin);
    if (configPath.empty()) {
        const wxString text = wxString::Format(
            "The configuration file \"%s\" does not lie below the installation folder", configFile_);
        wxLogError("%s: %s", "ActionRunSystemConfig::DoRunSystemConfig", text);
        FailToLaunch(text);
        return;
    }
    wxLogVerbose("%s: launching %s", "ActionRunSystemConfig::DoRunSystemConfig", "Tidewell 2014 Preflight");
    wxArrayString argv;
    argv.push_back(program);
    argv.push_back("-p");
    argv.push_back(configPath);
    preflight_ = std::make_unique<platform::ChildProcess>();
    preflight_->SetWorkingFolder(bin);
    preflight_->CaptureErrorOutput(kReasonBytes);
    if (!preflight_->Start(argv, [this](const platform::ExitStatus& status) { OnProcessDone(status); }))
        FailToLaunch("Failed to launch process idle tasks");
}

void ActionRunSystemConfig::OnProcessDone(const platform::ExitStatus& status)
{
    if (IsFinished())
        return;
    // A death by a signal reads as the negative signal number.
    const int code = status.exited ? status.code : -status.signal;
    wxString refusal;
    if (code == 0 && !restart_.Possible(refusal)) {
        // Going on without the restart would measure with settings that
        // only a restart puts in force.
        SetStatus(kRestartRefused);
        SetErrorMessage(refusal);
        wxLogError("%s: %s", "ActionRunSystemConfig::OnProcessDone", refusal);
    } else if (code == 0) {
        rebootAfterwards_ = true;
        SetStatus(0);
    } else if (code == kDoneWithoutReboot) {
        SetStatus(0);
    } else {
        SetStatus(kConfigFailed);
        wxString text = wxString::Format("Run System Config failed with return code %d", code);
        const wxString reasons = ReasonsOf(preflight_->GetErrorLines());
        if (!reasons.empty())
            text += ": " + reasons;
        wxLogWarning("%s: %s", "ActionRunSystemConfig::OnProcessDone", text);
        SetErrorMessage(text);
    }
    Done();
}

void ActionRunSystemConfig::PostWork()
{
    if (rebootAfterwards_)
        restart_.Go("ActionRunSystemConfig::OnProcessDone: Unable to reboot");
}

void ActionRunSystemConfig::HaltWork()
{
    if (!preflight_)
        return;
    const long pid = preflight_->GetPid();
    if (preflight_->IsRunning() && !preflight_->Kill())
        wxLogVerbose("%s: could not kill Process Idle Task [%ld]", "ActionRunSystemConfig::Halt", pid);
    else
        wxLogVerbose("%s: killed Process Idle Task [%ld]", "ActionRunSystemConfig::Halt", pid);
    // Its end no longer reaches this action.
    preflight_.reset();
}
