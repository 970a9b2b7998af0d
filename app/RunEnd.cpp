/*
 * Does the work at the end of a run: it removes the automatic restart, the controller's state
 * files, the battery readings the result already holds, and the remaining leftover state. It also
 * moves the application log into the project's folder, runs the results hook and any automation
 * command, and starts the results viewer. It builds the restart command and hint texts as well.
 * Child programs are started detached, so they may outlive this program.
 */
#include "app/RunEnd.h"

#include "app/UnsavedEnd.h"
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "controller/Hooks.h"
#include "controller/KeptReadings.h"
#include "controller/ResultsFile.h"
#include "core/BufferLog.h"
#include "core/ConfigFile.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "harness/CommandLine.h"
#include "harness/HarnessState.h"
#include "harness/SuspendPowerOff.h"
#include "harness/Scenario.h"
#include "platform/AtomicFile.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/ProcessRunner.h"

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace runend {

// The autostart value that WriteRestartValue writes and RemoveRestart deletes.
const char* const kRunKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const kRunValue = "StartTidewell";

namespace {

const char* const kBrowserProgram = "Tidewell 2014 Result Browser";
const char* const kBrowserLabel = "Results Browser";

wxString LogFolder()
{
    return ExpandEnvVars("%BENCHMARK_DIR%/bin/");
}

// Returns true when nothing is left at the path, including when there never was anything there.
bool RemoveStateFile(const wxString& path, const char* what)
{
    // Something else in its place (a folder, say) is not deleted but moved
    // aside, with a log line, as a damaged state file is at a start.
    if (wxFileName::Exists(path) && !wxFileName::FileExists(path))
        return !ConfigFile::MoveAside(path).empty();
    // An absent file counts as removed; only a failed delete is logged and returns false.
    if (!wxFileName::FileExists(path) || wxRemoveFile(path))
        return true;
    wxLogVerbose("%s: could not delete %s", "StandAloneApp::Cleanup", what);
    return false;
}

bool ReadBytes(const wxString& path, std::string& bytes)
{
    wxFFile file(path, "rb");
    // -1 stands for both a file that cannot be opened and a length that cannot be read.
    const wxFileOffset length = file.IsOpened() ? file.Length() : -1;
    if (length < 0)
        return false;
    bytes.resize(static_cast<size_t>(length));
    // Success only when every byte was read.
    return file.Read(&bytes[0], bytes.size()) == bytes.size();
}

// The battery readings the result holds; none when it cannot be read and verified.
wxString ResultPoints(const wxString& resultsFile)
{
    ResultsFile results;
    if (resultsFile.empty() || !wxFileName::FileExists(resultsFile) || !results.Read(resultsFile, true))
        return wxString();
    return results.GetBatteryPoints();
}

}  // namespace

wxString GetAppPath()
{
    // The executable's folder; an empty result is logged but still returned.
    const wxString path = wxFileName(platform::ExecutablePath()).GetPath();
    if (path.empty())
        wxLogVerbose("%s: application path not found.", "StandAloneApp::GetAppPath");
    return path;
}

wxString RestartCommand(const wxString& appFolder)
{
    // Quoted so that an application folder with spaces stays one command.
    return "\"" + appFolder + "/" + GetProductName() + "\"";
}

bool WriteRestartValue(const wxString& appFolder)
{
    return platform::Registry().WriteString(kRunKey, kRunValue, RestartCommand(appFolder));
}

bool CleanHarnessState()
{
    return HarnessState::CleanUpAtStart(HarnessState::kFileName, &Scenario::RestoreFiles);
}

void RemoveRestart()
{
    // Deleted whether the store still holds it or not: a store that was
    // damaged during the run lost the value but not its autostart entry.
    if (!platform::Registry().DeleteValue(kRunKey, kRunValue))
        wxLogWarning("%s: the automatic restart %s could not be removed", "StandAloneApp::Cleanup", kRunValue);
}

void Cleanup(const wxString& resultsFile)
{
    RemoveRestart();
    // A state file that cannot be removed stops Cleanup here, so the backup, the readings and the
    // harness state are left in place.
    if (!RemoveStateFile(ControllerState::GetStateFileName(), "controller state file"))
        return;
    if (!RemoveStateFile(ControllerState::GetBackupStateFileName(), "backup controller state file"))
        return;
    // The result's points are read once; with no readable results file the text is empty, and each
    // readings file is judged against it.
    const wxString points = ResultPoints(resultsFile);
    for (const wxString& readings : ControllerState::GetReadingsFileNames()) {
        // Deleted only where the result holds its readings; any other is
        // kept aside, or left where it is when it cannot be moved.
        if (!keptreadings::HeldBy(readings, points))
            keptreadings::KeepAside(readings);
        else if (!RemoveStateFile(readings, "battery readings file"))
            return;
    }
    // These steps run only when every removal above has succeeded.
    suspendpoweroff::Remove();
    unsavedend::Remove();
    CleanHarnessState();
}

void RunResultsHook()
{
    int exitCode = 0;
    // The exit code is logged only when the hook ran.
    if (RunAutomationHook("ProcessResults", exitCode))
        wxLogVerbose("%s: ProcessResults.bat exited with %d exit code", "StandAloneApp::OnControllerDone", exitCode);
}

wxString BrowserMissingMessage(const wxString& resultsFile)
{
    const wxString text = "Unable to launch Result Browser, not installed";
    // With a results file, the text becomes "Test completed.\nUnable to launch Result Browser, not
    // installed".
    return resultsFile.empty() ? text : "Test completed.\n" + text;
}

wxString RestoreHint(const ControllerState& state)
{
    // The three cases are checked in order: nothing changed, changes made on a remote notebook,
    // and changes made on this machine.
    if (state.GetChangedNothing()) {
        return TextInUiLanguage("The run has ended before it changed any setting of the notebook:\n"
                                "there is nothing to put back.",
                                "Der Test ist beendet, bevor er eine Einstellung des Notebooks geändert hat:\n"
                                "Es gibt nichts zurückzusetzen.",
                                "测试在更改笔记本电脑的任何设置之前就已结束：\n没有需要恢复的设置。");
    }
    // For a remote notebook, the hint names its IP address, because the restore must be run there.
    if (!state.GetLocal()) {
        // This machine's installation has changed nothing: the settings
        // program to run is the notebook's.
        return wxString::Format(
            TextInUiLanguage("The run has ended. The settings it applied to the notebook stay until you put them back "
                             "there with:\n"
                             "bin/Preflight --restore (in the installation folder of the notebook at %s)",
                             "Der Test ist beendet. Seine Einstellungen bleiben auf dem Notebook, bis Sie sie dort "
                             "zurücksetzen mit:\n"
                             "bin/Preflight --restore (im Installationsordner des Notebooks %s)",
                             "测试已结束。测试在笔记本电脑上应用的设置将一直保留，直到您在该电脑上使用以下命令恢复：\n"
                             "bin/Preflight --restore（在 %s 笔记本电脑的安装文件夹中）"),
            state.GetIpAddress());
    }
    // For a local run, the restore command's path is expanded from BENCHMARK_DIR, so the hint
    // shows a real path.
    return wxString::Format(
        TextInUiLanguage("The run has ended. The settings it applied stay until you put them back with:\n"
                         "\"%s\" --restore",
                         "Der Test ist beendet. Seine Einstellungen bleiben, bis Sie sie zurücksetzen mit:\n"
                         "\"%s\" --restore",
                         "测试已结束。测试所应用的设置将一直保留，直到您使用以下命令恢复：\n"
                         "\"%s\" --restore"),
        ExpandEnvVars("%BENCHMARK_DIR%/bin/Preflight"));
}

Launch LaunchResultsViewer(const wxString& resultsFile)
{
    const char* where = "StandAloneApp::LaunchResultsViewer";
    wxLogVerbose("%s: Launching %s", where, kBrowserLabel);
    const wxString program = GetAppPath() + "/" + kBrowserProgram;
    // A viewer that is not installed returns Missing without an error log, so the caller can show
    // BrowserMissingMessage.
    if (!wxFileName::FileExists(program))
        return Launch::Missing;
    wxArrayString argv;
    argv.Add(program);
    if (!resultsFile.empty())
        argv.Add(ExpandFileName(resultsFile).GetFullPath());
    if (StartDetached(argv))
        return Launch::Started;
    wxLogError("%s: Failed to launch %s", where, kBrowserLabel);
    return Launch::Failed;
}

void MoveApplicationLogToResult(const ControllerState& state, BufferLog* log)
{
    MoveApplicationLogToFolder(state.GetProjectDir(), log);
}

void MoveApplicationLogToFolder(const wxString& folder, BufferLog* log)
{
    const wxString source = LogFolder() + "applog.txt";
    const wxString destination = folder + "applog.txt";
    // The buffered lines are flushed first, so they are in applog.txt before it is read.
    if (log)
        log->FlushToFile();
    // A log already there (moved by a start that tried to end the run before
    // this one) is kept: this one's lines follow it.
    std::string before;
    std::string lines;
    // The move needs all four steps to succeed: the folder exists, the source can be read, the
    // destination is absent or can be read, and the atomic write works. A 10-byte destination and
    // a 5-byte source give a 15-byte file.
    if (wxFileName::DirExists(folder) && ReadBytes(source, lines) &&
        (!wxFileName::Exists(destination) || ReadBytes(destination, before)) &&
        platform::WriteFileAtomically(destination, before + lines)) {
        // The source is deleted only after the combined file is written; a failed delete is not
        // reported.
        wxRemoveFile(source);
        return;
    }
    // On any failure, applog.txt stays in the bin folder.
    wxLogWarning("%s: unable to copy logfile from %s to %s", "StandAloneApp::MoveApplicationLogToResult", source,
                 destination);
}

void DoAutomation(const Aggregation& aggregation)
{
    const char* where = "StandAloneApp::DoAutomation";
    const wxString command = aggregation.GetAutomation();
    // Strip returns a trimmed copy, so a command of only spaces starts nothing, while the
    // untrimmed command is still what gets expanded.
    if (command.Strip(wxString::both).empty())
        return;
    wxLogVerbose("Launching automation proecess: %s", command);
    wxArrayString argv;
    wxString error;
    // A command that cannot be split into arguments is logged and skipped.
    if (!ExpandCommandLine(command, argv, error)) {
        wxLogWarning("%s: the automation command cannot be run: %s", where, error);
        return;
    }
    if (!StartDetached(argv))
        wxLogWarning("%s: failed to start %s", where, argv[0]);
}

bool StartDetached(const wxArrayString& argv)
{
    // The child reports its end to the object that started it, which then
    // goes; the program may end before, and the child runs on.
    auto* child = new platform::ChildProcess();
    child->KeepRunningAfterUs();
    // The callback defers the delete to the event loop, so the child object is not deleted from
    // inside its own callback.
    if (!child->Start(argv, [child](const platform::ExitStatus&) { wxTheApp->CallAfter([child] { delete child; }); })) {
        // A failed start brings no callback, so the child is deleted here.
        delete child;
        return false;
    }
    return true;
}

}  // namespace runend
