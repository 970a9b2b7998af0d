#include "platform/LinuxPower.h"

#include "platform/Logind.h"
#include "platform/PowerSupplies.h"
#include "platform/SysTree.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace platform {

namespace {

// The first line of a file, blanks trimmed; false when it cannot be read.
bool ReadLine(const wxString& path, wxString& value)
{
    // Attributes a supply lacks are the normal case, not worth a log line.
    wxLogNull quiet;
    wxFFile file(path, "rb");
    wxString text;
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8))
        return false;
    value = text.BeforeFirst('\n').Strip(wxString::both);
    return true;
}

double BootClockSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

bool WriteText(const wxString& path, const wxString& text)
{
    wxFFile file(path, "w");
    return file.IsOpened() && file.Write(text) && file.Close();
}

}  // namespace

LinuxPower::LinuxPower() : LinuxPower(Paths(), ::geteuid() == 0) {}

LinuxPower::LinuxPower(Paths paths, bool elevated, PrivilegedHelper helper)
    : paths_(std::move(paths)), elevated_(elevated), helper_(std::move(helper))
{
}

PowerReport LinuxPower::Query()
{
    return ReadPowerSupplies(paths_.powerSupplies);
}

bool LinuxPower::PowerOff(wxString& why)
{
    return logind::PowerOff(why);
}

bool LinuxPower::Reboot(wxString& why)
{
    return logind::Reboot(why);
}

bool LinuxPower::CanPowerOff(wxString& why)
{
    return logind::CanPowerOff(why);
}

bool LinuxPower::CanReboot(wxString& why)
{
    return logind::CanReboot(why);
}

wxString LinuxPower::BootId()
{
    return ReadTreeAttribute(paths_.bootId);
}

bool LinuxPower::CanSuspend()
{
    wxString states;
    return ReadLine(paths_.sleepStates, states) && wxSplit(states, ' ', '\0').Index("mem") != wxNOT_FOUND;
}

IPower::WakeTimer LinuxPower::SetWakeTimer(long seconds)
{
    if (!wxFileName::FileExists(paths_.wakeAlarm))
        return WakeTimer::kNotSupported;
    if (seconds <= 0)
        return WakeTimer::kFailed;
    if (!WriteWakeAlarm(seconds))
        return WakeTimer::kFailed;
    wakeAt_ = BootClockSeconds() + seconds;
    return WakeTimer::kSet;
}

bool LinuxPower::WriteWakeAlarm(long seconds)
{
    if (!elevated_)
        return seconds == 0 ? helper_.Run({"wake-alarm", "clear"}, "LinuxPower::WakeAlarm")
                            : helper_.Run({"wake-alarm", "set", wxString::Format("%ld", seconds)},
                                          "LinuxPower::WakeAlarm");
    // An alarm still set must be cleared before a new one is accepted.
    if (!WriteText(paths_.wakeAlarm, "0") ||
        (seconds != 0 && !WriteText(paths_.wakeAlarm, wxString::Format("+%ld", seconds)))) {
        wxLogError("%s: cannot write %s: %s", "LinuxPower::WakeAlarm", paths_.wakeAlarm, strerror(errno));
        return false;
    }
    return true;
}

void LinuxPower::ClearWakeAlarm()
{
    if (wakeAt_ < 0.0)
        return;
    wakeAt_ = -1.0;
    // An alarm left set would wake the machine from a later sleep or power-off.
    if (!WriteWakeAlarm(0))
        wxLogWarning("%s: the wake alarm could not be cleared", "LinuxPower::ClearWakeAlarm");
}

bool LinuxPower::Suspend()
{
    if (logind::Suspend())
        return true;
    ClearWakeAlarm();
    return false;
}

bool LinuxPower::WaitForWakeTimer()
{
    if (wakeAt_ < 0.0)
        return false;
    // The suspend happens after the request has returned; the boot-time clock
    // counts on while the machine sleeps, so the wait ends once it has woken
    // at the alarm (or later, when woken otherwise).
    for (double left = wakeAt_ - BootClockSeconds(); left > 0.0; left = wakeAt_ - BootClockSeconds())
        wxMilliSleep(static_cast<unsigned long>(std::min(left, 1.0) * 1000) + 1);
    ClearWakeAlarm();
    return true;
}

bool LinuxPower::SetClock(const wxDateTime& utc, wxString& why)
{
    if (!utc.IsValid()) {
        why = "not a valid time";
        return false;
    }
    // Only root may set the clock: the owner's run asks the privileged helper,
    // which takes whole seconds.
    if (!elevated_)
        return helper_.Run({"set-clock", wxString::Format("%lld", static_cast<long long>(utc.GetTicks()))},
                           "LinuxPower::SetClock", &why);
    timespec time{};
    time.tv_sec = utc.GetTicks();
    time.tv_nsec = utc.GetMillisecond(wxDateTime::UTC) * 1000000L;
    if (::clock_settime(CLOCK_REALTIME, &time) != 0) {
        why = wxString::Format("cannot set the clock: %s", strerror(errno));
        wxLogError("%s: %s", "LinuxPower::SetClock", why);
        return false;
    }
    return true;
}

std::unique_ptr<SuspendWatch> LinuxPower::WatchSuspend(std::function<void()> onSuspend)
{
    return logind::WatchSuspend(std::move(onSuspend));
}

}  // namespace platform
