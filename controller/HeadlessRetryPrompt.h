#pragma once
// The retry prompt of a controller without windows: it logs the error and the
// countdown and retries when the countdown runs out, as an unattended user
// would. The application installs the window form (controller/ui).

#include "controller/Prompts.h"
#include "controller/RetryCountdown.h"
#include "controller/Timers.h"

#include <functional>
#include <memory>

class HeadlessRetryPrompt : public IRetryPrompt {
public:
    // Gives the timer source to count down with, at each start.
    explicit HeadlessRetryPrompt(std::function<ITimerSource&()> timers) : timers_(std::move(timers)) {}

    void Start(wxEvtHandler* handler, const wxString& title, const wxString& message, int seconds,
               int step) override;
    bool IsShown() const override { return countdown_ != nullptr; }
    void End(int result) override;
    int GetResult() const override { return result_; }

private:
    void OnTick();

    std::function<ITimerSource&()> timers_;
    wxEvtHandler* handler_ = nullptr;
    std::unique_ptr<RetryCountdown> countdown_;
    std::unique_ptr<ITimer> timer_;
    int result_ = 0;
};
