#pragma once
// What starts and ends a run outside the controller: the automatic restart
// at logon, the clean-up of the files a restart resumes from, and the
// programs run at the end (the result hook, the result browser and the
// automation command of the run definition). Programs start from argument
// arrays, never through a shell.

#include <wx/arrstr.h>
#include <wx/string.h>

class Aggregation;
class BufferLog;
class ControllerState;

namespace runend {

// The registry key and value of the automatic restart.
extern const char* const kRunKey;
extern const char* const kRunValue;

// The folder of this program's executable (from /proc/self/exe).
wxString GetAppPath();
// The program's path as a Run value holds a command: in double quotes, as
// the path contains a blank.
wxString RestartCommand(const wxString& appFolder);
// Writes the Run value that restarts the program at logon; false when the
// registry cannot be written.
bool WriteRestartValue(const wxString& appFolder);

// Restores scenario files that a harness left decrypted and removes the
// harness state file; false when one cannot be read (it is moved aside).
bool CleanHarnessState();
// Removes the Run value with its autostart entry (also when the registry
// store no longer holds the value).
void RemoveRestart();
// RemoveRestart, then removes both controller state files, the battery
// readings files, the notes of a power off and of an unsaved end, and the
// harness state; anything but a file at a state file's path is moved aside.
// A readings file goes only when the run's result `resultsFile` (empty when
// there is none) holds its readings; any other is kept aside and named in
// the log. A state file that cannot be deleted stops the clean-up there.
void Cleanup(const wxString& resultsFile);

// Runs Automation/ProcessResults when it exists and waits for it.
void RunResultsHook();

enum class Launch { Started, Missing, Failed };
// Starts the result browser of bin/ (with the result file when one is
// given) without waiting for it.
Launch LaunchResultsViewer(const wxString& resultsFile);
// The message for a missing browser.
wxString BrowserMissingMessage(const wxString& resultsFile);

// What puts the settings that the run applied back, in the user-interface
// language: the settings program's --restore, named with its full path; for
// a run of a notebook driven from this machine, the one of the notebook's
// installation, named with the notebook's address. A run that changed
// nothing on the notebook says so instead.
wxString RestoreHint(const ControllerState& state);

// Appends the buffered log to bin/applog.txt and moves that file into the
// project folder, after the log already there.
void MoveApplicationLogToResult(const ControllerState& state, BufferLog* log);
// The same into `folder` (ending in "/"), the folder of a result whose state is lost.
void MoveApplicationLogToFolder(const wxString& folder, BufferLog* log);

// Starts the automation command of the run definition (environment
// references expanded, split into arguments) without waiting for it.
void DoAutomation(const Aggregation& aggregation);

// Starts a program without waiting; false when it does not start.
bool StartDetached(const wxArrayString& argv);

}  // namespace runend
