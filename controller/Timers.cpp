/*
 * Backs ITimer with the toolkit's timers: each WxTimer privately inherits wxTimer, always starts
 * one-shot, and runs the stored handler from Notify; CreateTimer ignores the id.
 */
#include "controller/Timers.h"

#include <wx/timer.h>

namespace {

class WxTimer : public ITimer, private wxTimer {
public:
    explicit WxTimer(std::function<void()> onFire) : onFire_(std::move(onFire)) {}

    void Start(int ms) override { wxTimer::Start(ms, wxTIMER_ONE_SHOT); }
    void Stop() override { wxTimer::Stop(); }
    bool IsRunning() const override { return wxTimer::IsRunning(); }

private:
    void Notify() override
    {
        // The handler may destroy this timer: nothing of it is used afterwards.
        std::function<void()> onFire = onFire_;
        onFire();
    }

    std::function<void()> onFire_;
};

}  // namespace

std::unique_ptr<ITimer> WxTimerSource::CreateTimer(int, std::function<void()> onFire)
{
    return std::make_unique<WxTimer>(std::move(onFire));
}

int MinutesBetween(const wxDateTime& start, const wxDateTime& now)
{
    if (!start.IsValid() || !now.IsValid())
        return 0;
    // wxDateTime values count milliseconds, so 119999 ms gives 1 minute; a `now` before `start`
    // gives a negative count.
    const wxLongLong ms = now.GetValue() - start.GetValue();
    return static_cast<int>((ms / 1000 / 60).GetValue());
}
