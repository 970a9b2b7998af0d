#pragma once
// Power on a Linux machine: the batteries and the power supply from sysfs
// (PowerSupplies.h), reboot, power off and suspend through logind
// (systemctl), the wake timer through the real-time clock, suspend
// announcements from logind's PrepareForSleep signal and the clock through
// clock_settime.

#include "platform/Platform.h"

#include <wx/arrstr.h>

#include <functional>

namespace platform {

class LinuxPower : public IPower {
public:
    // Where the machine's facilities are; tests point them at fake trees.
    struct Paths {
        wxString powerSupplies = "/sys/class/power_supply";
        wxString sleepStates = "/sys/power/state";
        wxString wakeAlarm = "/sys/class/rtc/rtc0/wakealarm";
        // Prints the signals of logind, one a line.
        wxArrayString sleepMonitor = DefaultSleepMonitor();
    };
    // Runs a command from an argument array; true when it ran and succeeded.
    using CommandRunner = std::function<bool(const wxArrayString& argv)>;

    LinuxPower();
    LinuxPower(Paths paths, CommandRunner run);

    PowerReport Query() override;
    bool PowerOff() override;
    bool Reboot() override;
    bool CanSuspend() override;
    WakeTimer SetWakeTimer(long seconds) override;
    bool Suspend() override;
    bool WaitForWakeTimer() override;
    bool SetClock(const wxDateTime& utc) override;
    std::unique_ptr<SuspendWatch> WatchSuspend(std::function<void()> onSuspend) override;

    static wxArrayString DefaultSleepMonitor();
    // Runs the command to its end (at most a minute) and tells whether it succeeded.
    static bool RunCommand(const wxArrayString& argv);
    // True for the line of the sleep monitor that announces a suspend (not
    // the one that follows the resume).
    static bool IsSuspendAnnouncement(const wxString& line);

private:
    bool Systemctl(const char* verb);

    Paths paths_;
    CommandRunner run_;
    double wakeAt_ = -1.0;  // seconds of the boot-time clock, which counts on through a suspend
};

}  // namespace platform
