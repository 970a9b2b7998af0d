#pragma once
// RequestRunSystemConfig (0x1020): runs the suite's configuration program
// %BENCHMARK_DIR%/bin/Preflight with "-p" and the requested "configfile",
// from its bin folder, with the user's input blocked. The configuration file
// is taken relative to bin and must lie below BENCHMARK_DIR; it reaches the
// program as its full path, in an argument array.
//
// The program's exit code decides: 0 it is done and the machine must restart
// (status 0 with "restart" true, and the reboot follows in the after-work,
// once the answer has gone out and the controller's connection is closed; a
// restart the system would refuse is answered 1000 with the reason, one that
// fails afterwards is told at the controller's next connection); 15 it is
// done without a restart (status 0, "restart" false); any other 1008, whose
// message adds the reasons the program gave on its standard error.
// 1007 when it cannot be started (not installed, or a configuration file
// outside the installation). A missing program is an error log line, which
// the main program's log shows as a message box; the harness itself has no
// windows and does not wait for it. A halt kills the program and everything
// it started.

#include "harness/Action.h"
#include "harness/MachineTransition.h"
#include "platform/ProcessRunner.h"

#include <memory>

class ActionRunSystemConfig : public ActionDeferred {
public:
    ActionRunSystemConfig(wxEvtHandler* handler, int eventId);
    ~ActionRunSystemConfig() override;

    void ReadOptions(const MessageData& request) override;
    // Adds "configfile" as requested and, after success, "restart".
    void WriteResponse(MessageData& response) override;
    void DoWork() override;
    void PostWork() override;
    wxString PostWorkFailure() const override { return restart_.Failure(); }
    bool GoesDownAfterwards() const override { return rebootAfterwards_; }

    // The full path of the configuration file named relative to `bin` (or
    // absolute), or the empty text when it does not lie below `root`.
    static wxString ResolveConfigFile(const wxString& configFile, const wxString& root, const wxString& bin);

protected:
    void HaltWork() override;
    void StopTimers() override {}

private:
    void DoRunSystemConfig();
    void OnProcessDone(const platform::ExitStatus& status);
    void FailToLaunch(const wxString& errorText);

    wxString configFile_;
    std::unique_ptr<platform::ChildProcess> preflight_;
    MachineTransition restart_{MachineTransition::Kind::kReboot};
    bool rebootAfterwards_ = false;
};
