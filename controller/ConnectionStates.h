#pragma once
// The states that open and restore the connection to the harness: Ready
// (before the run), Connected (harness options, project folder, first save of
// the result file, then running or verifying the configuration) and
// Reconnect (waiting for the harness after a reboot).

#include "controller/IState.h"
#include "controller/Timers.h"

#include <memory>

class ReadyState : public IState {
public:
    ReadyState(IController* controller, const wxString& name) : IState(controller, name, StateId::Ready) {}
    // Prepares the result file's header; the run starts with Controller::Run.
    int Enter() override;
};

class ConnectedState : public IState {
public:
    ConnectedState(IController* controller, const wxString& name) : IState(controller, name, StateId::Connected) {}
    // Sends the harness options.
    int Enter() override;
    // The options answer, then the power state when the configuration is verified.
    int ProcessMessage() override;

private:
    int OptionsDone();
    // Takes the boot the harness names; false (error 1000) when it is the
    // one the run asked to restart from.
    bool CheckRestarted();
};

class ReconnectState : public IState {
public:
    static constexpr int kMaxAttempts = 200;

    ReconnectState(IController* controller, const wxString& name) : IState(controller, name, StateId::Reconnect) {}
    // Waits 60 s (5 s without a reboot) before the first attempt.
    int Enter() override;
    // One attempt; the next follows 1 s after a failure.
    int ProcessTimer() override;
    void Leave() override;

private:
    void StartTimer(int ms);

    std::unique_ptr<ITimer> timer_;
    int tries_ = 0;
};
