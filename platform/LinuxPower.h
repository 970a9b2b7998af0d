#pragma once
// Power on a Linux machine: the batteries and the power supply from sysfs
// (PowerSupplies.h), reboot, power off, suspend and the suspend announcements
// through logind (Logind.h), the wake timer through the real-time clock's
// wake alarm (root's: without root's rights through the privileged helper)
// and the clock through clock_settime.

#include "platform/Platform.h"
#include "platform/PrivilegedHelper.h"


namespace platform {

class LinuxPower : public IPower {
public:
    // Where the machine's facilities are; tests point them at fake trees.
    struct Paths {
        wxString powerSupplies = "/sys/class/power_supply";
        wxString sleepStates = "/sys/power/state";
        wxString wakeAlarm = "/sys/class/rtc/rtc0/wakealarm";
        // The kernel's random identity of the running boot (below
        // TIDEWELL_SYSTEM_ROOT for tests that restart a session, not the
        // machine).
        wxString bootId = MachinePath("/proc/sys/kernel/random/boot_id");
    };

    LinuxPower();
    // `elevated`: the process may write the wake alarm itself; else the
    // helper does.
    LinuxPower(Paths paths, bool elevated, PrivilegedHelper helper = PrivilegedHelper());

    PowerReport Query() override;
    bool PowerOff(wxString& why) override;
    bool Reboot(wxString& why) override;
    bool CanPowerOff(wxString& why) override;
    bool CanReboot(wxString& why) override;
    wxString BootId() override;
    bool CanSuspend() override;
    WakeTimer SetWakeTimer(long seconds) override;
    // A suspend that fails clears the wake alarm set for it.
    bool Suspend() override;
    // Clears the wake alarm once awake, whatever woke the machine.
    bool WaitForWakeTimer() override;
    bool SetClock(const wxDateTime& utc, wxString& why) override;
    std::unique_ptr<SuspendWatch> WatchSuspend(std::function<void()> onSuspend) override;

private:
    bool WriteWakeAlarm(long seconds);  // 0 clears it
    void ClearWakeAlarm();

    Paths paths_;
    bool elevated_;
    PrivilegedHelper helper_;
    double wakeAt_ = -1.0;  // seconds of the boot-time clock, which counts on through a suspend
};

}  // namespace platform
