#pragma once
// RequestRunScenario (0x1005): runs one section of a scenario.
//
// The section's scripts start one after another as child processes from
// argument arrays (CommandLine.h); a background or concurrent script starts
// together with the next one. After a script, the harness idles until the
// point in time its "idle" element names (times the idle multiplier and the
// time scale of TimeScale.h), counted from the start of the section. On a
// machine with connected standby a pause longer than 300 s is split into
// 300 s of idle and connected standby for the rest. A time-out (the
// scenario's, times BENCHMARK_TIMEOUT_MULT) watches the whole section. At the
// end of the "scripts" section the score is computed from the measurement log
// (Logger.h); the log is emptied by the section itself, whose first script
// runs "%BENCHMARK_DIR%/bin/quillbox-log reset", so that each pass is scored
// on its own records. How a script's end turns into the response's status is
// told in ScriptExit.h.
//
// Only the processes this action started are ever signalled, each with its
// process group (the script and what it started); a halt, a failure or the
// time-out stops all of them, and the pause placeholder is never signalled.
//
// The machine has connected standby when the simulated notebook says so with
// the file "connected-standby" in its folder; the standby tool (pwrtest)
// exists only there.

#include "harness/Action.h"
#include "harness/Logger.h"
#include "harness/Scenario.h"
#include "platform/ProcessRunner.h"

#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <vector>

class ActionRunScenario : public ActionDeferred {
public:
    static constexpr int kTimeoutTimerId = 6001;
    static constexpr int kPauseTimerId = 6002;
    // The pause placeholder's key among the foreground processes.
    static constexpr long kPausePlaceholder = -1;

    ActionRunScenario(wxEvtHandler* handler, int eventId, bool debug);
    // Stops what still runs, should the action go without a halt.
    ~ActionRunScenario() override;

    void ReadOptions(const MessageData& request) override;
    void WriteResponse(MessageData& response) override;
    // Starts the first script; the completion comes from a timer or a script's end.
    void DoWork() override;

    // True on a machine with connected standby (see above).
    static bool HasConnectedStandby();
    // The multiplier of the scenario time-out: BENCHMARK_TIMEOUT_MULT when it
    // is a positive number, else 1 (with a warning when it is set).
    static double TimeoutMultiplier();

protected:
    void HaltWork() override;
    void StopTimers() override;

private:
    // A running script, or the pause placeholder (no process).
    struct Running {
        Script* script = nullptr;
        std::unique_ptr<platform::ChildProcess> process;
    };
    using ProcessMap = std::map<long, Running>;

    // Starts the first or next script of the section and, after a background
    // or concurrent one, the one after it. The number started, 0 at the end
    // of the section, -1 when a script could not be started.
    int Launch(bool first);
    bool BuildArguments(const Script& script, wxArrayString& argv) const;
    void LaunchNextScript();
    void OnProcessExit(long pid, const platform::ExitStatus& status);
    void PauseAfter(const Script& script);
    void StartPause(long long milliseconds);
    void OnPauseDone(wxTimerEvent& event);
    void StartConnectedStandby(int seconds);
    void OnStandbyEnd(const platform::ExitStatus& status, int seconds, long long startSeconds);
    void ResumeAfterPause();
    void OnTimeout(wxTimerEvent& event);
    int KillAll();
    wxString GetLogError();
    void PostProgressOfScripts();
    // Sets the status and text and halts.
    void Fail(int status, const wxString& text);
    void FailWithCodeText(int status);

    bool debug_;
    wxString section_ = "scripts";
    wxString wirelessAddress_;
    long scriptCount_ = -1;
    long totalScripts_ = -1;
    double idleMultiplier_ = 1.0;
    std::unique_ptr<Scenario> scenario_;
    double score_ = -1.0;
    ProcessMap foreground_;
    ProcessMap background_;
    Script pausePlaceholder_{wxString(), false, false};
    // Processes whose end was reported, kept until their end handler has returned.
    std::vector<std::unique_ptr<platform::ChildProcess>> ended_;
    std::unique_ptr<platform::ChildProcess> standby_;
    wxTimer timeoutTimer_;
    wxTimer pauseTimer_;
    std::unique_ptr<Logger> logger_;
    wxStopWatch stopwatch_;
    bool connectedStandby_;
    bool holdingDisplay_ = false;
    int standbyRest_ = 0;  // seconds
};
