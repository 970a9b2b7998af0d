#pragma once
// What the prompt window tests act with: an owner that counts the windows'
// exit events, and a user's action run from the event loop.

#include "controller/ControllerEvents.h"
#include "controller/ControllerIds.h"

#include <wx/timer.h>

#include <functional>

namespace prompttest {

// Counts the dialogs' exit events.
class ExitCounter : public wxEvtHandler {
public:
    ExitCounter()
    {
        Bind(DialogExitEventType, [this](DialogExitEvent& event) {
            if (event.GetId() == ControllerEventId::DialogExit)
                ++exits;
        });
    }
    int exits = 0;
};

// Runs an action from a timer once the event loop runs, as a user would act
// on a shown window.
class Later : public wxTimer {
public:
    Later(int ms, std::function<void()> action) : action_(std::move(action)) { StartOnce(ms); }
    void Notify() override { action_(); }

private:
    std::function<void()> action_;
};

}  // namespace prompttest
