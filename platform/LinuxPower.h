#pragma once
// Power on a Linux machine: the batteries and the power supply from sysfs
// (PowerSupplies.h), reboot, power off, suspend and the suspend announcements
// through logind (Logind.h), the wake timer through the real-time clock and
// the clock through clock_settime.

#include "platform/Platform.h"


namespace platform {

class LinuxPower : public IPower {
public:
    // Where the machine's facilities are; tests point them at fake trees.
    struct Paths {
        wxString powerSupplies = "/sys/class/power_supply";
        wxString sleepStates = "/sys/power/state";
        wxString wakeAlarm = "/sys/class/rtc/rtc0/wakealarm";
    };

    LinuxPower() = default;
    explicit LinuxPower(Paths paths);

    PowerReport Query() override;
    bool PowerOff(wxString& why) override;
    bool Reboot(wxString& why) override;
    bool CanPowerOff(wxString& why) override;
    bool CanReboot(wxString& why) override;
    bool CanSuspend() override;
    WakeTimer SetWakeTimer(long seconds) override;
    bool Suspend() override;
    bool WaitForWakeTimer() override;
    bool SetClock(const wxDateTime& utc) override;
    std::unique_ptr<SuspendWatch> WatchSuspend(std::function<void()> onSuspend) override;

private:
    Paths paths_;
    double wakeAt_ = -1.0;  // seconds of the boot-time clock, which counts on through a suspend
};

}  // namespace platform
