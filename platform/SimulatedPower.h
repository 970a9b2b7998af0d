#pragma once
// Power on the simulated notebook (TIDEWELL_SIMULATED_MACHINE=<folder>).
//
// The battery is the folder's battery.ini (SimulatedBattery). Power
// transitions are recorded in the folder, one line each in "power.log"
// ("<UTC time> reboot", "poweroff", "sleep <seconds>", "wake",
// "setclock <UTC time>"); a reboot or power off also leaves the file
// "pending" naming it ("reboot" or "poweroff") for the machine's driver, and
// then ends the program at once, without clean-up, as a machine going down
// would. A sleep is recorded and returns once the wake time has come; setting
// the clock is only recorded.
//
// The machine's boots are counted in "boot.ini": "boot" is the number of the
// running boot (0 without it), which is its identity. A reboot or power off
// counts the boot that follows it; the machine's driver counts a boot of a
// machine that no program took down (a power cut, a first start). With
// "reboot=ignore" the machine accepts a reboot and never carries it out (the
// program goes on, in the same boot); with "reboot=refuse" it refuses one.
//
// The system announces a suspend while the machine is unplugged and its
// charge has fallen to the battery's "suspendat" level: once, until the
// charge is above that level again.

#include "platform/Platform.h"

#include <functional>
#include <map>
#include <memory>

namespace platform {

class SimulatedBattery;

class SimulatedPower : public IPower {
public:
    // The machine's time, in seconds since 1970 (UTC), and a wait on it.
    struct Clock {
        std::function<double()> now;
        std::function<void(double seconds)> wait;
        static Clock Real();
    };
    // What happens to the program when the machine goes down.
    using GoDown = std::function<void()>;
    static void EndProgramAtOnce();
    // Counts one more boot of the machine in `folder`; false (logged) when
    // boot.ini cannot be read or written.
    static bool CountBoot(const wxString& folder);

    explicit SimulatedPower(const wxString& folder, Clock clock = Clock::Real(), GoDown goDown = &EndProgramAtOnce);

    PowerReport Query() override;
    bool PowerOff(wxString& why) override;
    bool Reboot(wxString& why) override;
    bool CanPowerOff(wxString&) override { return true; }
    bool CanReboot(wxString& why) override;
    wxString BootId() override;
    bool CanSuspend() override { return true; }
    WakeTimer SetWakeTimer(long seconds) override;
    bool Suspend() override;
    bool WaitForWakeTimer() override;
    bool SetClock(const wxDateTime& utc, wxString& why) override;
    std::unique_ptr<SuspendWatch> WatchSuspend(std::function<void()> onSuspend) override;

    // The suspend watches of the machine: each looks at the battery whenever
    // the battery is read (Query), at what was read (null: no battery).
    class Watchers {
    public:
        using Check = std::function<void(const SimulatedBattery* battery)>;
        int Add(Check check);
        void Remove(int id) { checks_.erase(id); }
        void CheckAll(const SimulatedBattery* battery) const;

    private:
        std::map<int, Check> checks_;
        int last_ = 0;
    };

private:
    bool Record(const wxString& line);
    bool GoingDown(const wxString& transition, wxString& why);

    wxString folder_;
    Clock clock_;
    GoDown goDown_;
    double wakeAt_ = -1.0;
    std::shared_ptr<Watchers> watchers_;  // shared by copies of this machine
};

}  // namespace platform
