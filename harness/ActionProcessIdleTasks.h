#pragma once
// RequestProcessIdleTasks (0x1009): lets the system's deferred work run
// before a measurement. With the user's input blocked and the display held
// bright, it idles "preidle" seconds, runs %BENCHMARK_DIR%/bin/ProcessIdleTasks,
// lets the display dim again and idles "postidle" seconds. Its waits follow
// the time scale of TimeScale.h.
//
// Statuses: 0 done; 1007 the program could not be started; 1008 it failed;
// on a halt whatever was set before (-1, or 1028/1029 of the dimming helpers).

#include "harness/Action.h"
#include "platform/ProcessRunner.h"

#include <wx/timer.h>

#include <memory>

class ActionProcessIdleTasks : public ActionDeferred {
public:
    static constexpr int kPreIdleTimerId = 5050;
    static constexpr int kPostIdleTimerId = 5051;

    ActionProcessIdleTasks(wxEvtHandler* handler, int eventId);
    ~ActionProcessIdleTasks() override;

    void ReadOptions(const MessageData& request) override;
    void WriteResponse(MessageData& response) override;
    // Begins the first idle; the completion comes from a timer or the program's end.
    void DoWork() override;

protected:
    void HaltWork() override;
    void StopTimers() override;

private:
    void RunIdleTasks();
    void OnProcessDone(const platform::ExitStatus& status);
    void OnPreIdleTimer(wxTimerEvent& event);
    void OnPostIdleTimer(wxTimerEvent& event);
    // Shows "Idling for <seconds> seconds" in the user's language.
    void ShowIdling(int seconds);

    int preIdle_ = 0;   // seconds
    int postIdle_ = 0;  // seconds
    wxTimer preIdleTimer_;
    wxTimer postIdleTimer_;
    std::unique_ptr<platform::ChildProcess> idleTasks_;
};
