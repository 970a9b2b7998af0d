#pragma once
// Time as the controller sees it: the current time and one-shot timers, behind
// small interfaces so that a test can set the clock and fire the timers itself
// instead of waiting for them.

#include <wx/datetime.h>

#include <functional>
#include <memory>

class IClock {
public:
    virtual ~IClock() = default;
    // Local time, to the millisecond.
    virtual wxDateTime Now() const = 0;
};

// A one-shot timer. Its handler runs on the GUI thread, from the event loop.
class ITimer {
public:
    virtual ~ITimer() = default;
    // (Re)starts the timer; the handler runs once, `ms` milliseconds later.
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};

class ITimerSource {
public:
    virtual ~ITimerSource() = default;
    // A stopped timer that calls `onFire` when it runs out. The id names the
    // timer's purpose (ControllerEventId) for logs and tests.
    virtual std::unique_ptr<ITimer> CreateTimer(int id, std::function<void()> onFire) = 0;
};

// The system clock.
class SystemClock : public IClock {
public:
    wxDateTime Now() const override { return wxDateTime::UNow(); }
};

// Timers of the toolkit's event loop.
class WxTimerSource : public ITimerSource {
public:
    std::unique_ptr<ITimer> CreateTimer(int id, std::function<void()> onFire) override;
};

// Whole minutes from `start` to `now`, truncated; 0 while `start` is unset.
int MinutesBetween(const wxDateTime& start, const wxDateTime& now);
