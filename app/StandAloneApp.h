#pragma once
// The application object of "Tidewell 2014". Start-up decides in one pass
// whether the program may run (single instance, administrator rights, the
// installation folder), opens the application log, builds the controller,
// finds out whether this start continues a run interrupted by a planned
// reboot, and then continues that run, finishes its result file, starts a
// new run unattended (a project on the command line) or shows the main
// window. The run itself is started and ended by the handlers below.

#include "app/CommandLine.h"
#include "app/HudStatus.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>
#include <optional>

class BufferLog;
class Controller;
class ControllerState;
class ControllerDoneEvent;
class HUD;
class Harness;
class StandAloneFrame;
class StateChangedEvent;
class StatusEvent;
namespace platform {
class InstanceLock;
}
namespace resultcompletion {
enum class Interrupted;
}

class StandAloneApp : public wxApp {
public:
    StandAloneApp();
    ~StandAloneApp() override;

    bool OnInit() override;
    int OnExit() override;
    int OnRun() override;
    // An exception escaped the event loop: its reason goes into the log.
    void OnUnhandledException() override;

    // The fatal-error path: clean-up, then TellError.
    void ReportError(const char* caller, const wxString& message);
    // The error line, the log written out and the error box (a timed one in
    // an unattended run).
    void TellError(const char* caller, const wxString& message);
    // A run that cannot start: a box for the user at the window; an
    // unattended start ends with an error line and exit code 1.
    void RefuseRun(const char* caller, const wxString& message);

private:
    enum class Notice { Error, Warning, Info };

    bool CheckSingleInstance();
    bool Resume(bool& resumed);
    bool PrepareFreshRun();
    // Ends the run that a restart nobody asked for interrupted (its result
    // records the reason); `report` says what became of it.
    resultcompletion::Interrupted EndInterruptedRun(const ControllerState& state, wxString& report);
    // After the run this start found has ended (or nothing of it was left
    // to end; `message` says which): its log goes into `runFolder` (empty
    // when it has none), and a start asked to run a project goes on as a
    // fresh one (true); any other ends, told why.
    bool EndOlderRun(const char* caller, const wxString& message, const wxString& runFolder);
    // The result that ends the run found cannot be saved: the run is left as
    // it is for a later start, only its restart goes; the start ends, told why.
    bool LeaveRunForLaterEnd(const char* caller, const wxString& message);
    bool OpenRun(bool resumed);
    void CreateWindows();
    void Continue(bool resumed);

    // A box for the user; in an unattended run a log line and, for an
    // error, a box that goes on by itself.
    void Notify(Notice kind, const wxString& message, const wxString& caption);
    // The answer to the command line (the usage, after its error): once on
    // the terminal when there is one, then with `box` in a box for the user
    // at the desktop.
    void ShowUsage(const wxString& text, bool box);

    void OnStart(wxCommandEvent& event);
    bool StartController();
    bool CreateBenchmark();
    bool StartControllerStates();
    void InitHUD();
    void OnControllerStart(wxTimerEvent& event);
    void OnStateChanged(StateChangedEvent& event);
    void OnStatusEvent(StatusEvent& event);
    void OnControllerDone(ControllerDoneEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnShowResults(wxCommandEvent& event);
    void OnSystemConfig(wxCommandEvent& event);

    // Moves the log into the project folder; after a cancel at the
    // configuration check, first logs the rows that stood in the way, then
    // shows them in a box (attended runs only: the unattended check logs them).
    void TellWhyCancelled(const ControllerState& state);
    void TellHowToRestore();
    void Cleanup();
    // Saves the result from the model and reads it back; false when it cannot
    // be saved (the run is then kept for a later completion).
    bool EnsureResultsSaved();
    // A result that cannot be saved now: the run's state and restart stay for
    // a later start, which completes it with the reason; `error` is reported.
    void KeepForCompletion(const char* where, const wxString& error);
    // Moves the application log into the project folder of the run, when it
    // has one; later lines of this start are not written to bin/.
    void MoveLogToProject(const ControllerState& state);
    // With a run the log goes to bin/applog.txt (and so does the line of a
    // fatal signal); without one it stays in memory and nothing is written.
    void UseRunLog(bool run);
    // An error that ends or refuses a start leaves its lines in
    // bin/applog.txt, also before any run has made that the log: the
    // terminal of an unattended start is seldom kept. The log stays there
    // for the rest of this start.
    void KeepErrorLog();
    // Started as root, where the notebook's owner should run it: said once,
    // on the terminal or in a box (in the log when unattended); the start
    // goes on.
    void TellIfRoot();
    void LaunchResultsViewer(const wxString& resultsFile);
    void ReturnToMainWindow();
    // Where the main window's controls are, for a whole-run test.
    void ReportControlsLater();
    void CloseWindows();
    void RefreshIteration();

    std::unique_ptr<platform::InstanceLock> lock_;
    CommandLine commandLine_;
    std::unique_ptr<Controller> controller_;
    std::unique_ptr<Harness> harness_;
    StandAloneFrame* frame_ = nullptr;
    HUD* hud_ = nullptr;
    std::unique_ptr<wxTimer> startTimer_;
    BufferLog* log_ = nullptr;  // the active log target
    bool runLog_ = false;       // the log goes to bin/applog.txt
    wxString title_;
    bool unattended_ = false;
    int lastState_ = 0;             // the controller state last entered (StateId)
    bool cancelledAtCheck_ = false;                        // the run was cancelled from the configuration check
    hudstatus::Phase phase_ = hudstatus::Phase::Starting;  // what the HUD's status line says the run does
    // A start that ends in start-up for its command line (the usage asked
    // for, a wrong argument) ends with this exit code through an empty run,
    // not with the toolkit's code for a failed start.
    std::optional<int> exitAtStart_;
    bool runRefused_ = false;
};
