#include "platform/LinuxPower.h"

#include "platform/ProcessRunner.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

constexpr int kCommandTimeoutMs = 60000;
constexpr int kMonitorReadMs = 200;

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

bool ReadAttribute(const wxString& folder, const wxString& name, wxString& value)
{
    return ReadLine(wxFileName(folder, name).GetFullPath(), value);
}

bool ReadNumber(const wxString& folder, const wxString& name, double& value)
{
    wxString text;
    return ReadAttribute(folder, name, text) && text.ToCDouble(&value);
}

// The figures of one battery from one of its sources: "energy" or "charge"
// with *_now, *_full and optionally *_full_design, else "capacity" in percent.
bool ReadCapacities(const wxString& folder, BatteryState& battery)
{
    for (const char* source : {"energy", "charge"}) {
        const wxString prefix(source);
        double now = 0.0;
        double full = 0.0;
        if (ReadNumber(folder, prefix + "_now", now) &&
            ReadNumber(folder, prefix + "_full", full)) {
            battery.remaining = now;
            battery.fullCharged = full;
            double design = 0.0;
            battery.designed = ReadNumber(folder, prefix + "_full_design", design) ? design : 0.0;
            return true;
        }
    }
    double percent = 0.0;
    if (!ReadNumber(folder, "capacity", percent))
        return false;
    battery.remaining = std::clamp(percent, 0.0, 100.0);
    battery.fullCharged = 100.0;
    return true;
}

bool IsSystemBattery(const wxString& folder)
{
    wxString type;
    wxString value;
    if (!ReadAttribute(folder, "type", type) || type != "Battery")
        return false;
    if (ReadAttribute(folder, "present", value) && value == "0")
        return false;
    return !(ReadAttribute(folder, "scope", value) && value == "Device");
}

// -1 unknown, 0 not charging from the line, 1 on the line.
int BatteryOnLine(const wxString& folder)
{
    wxString status;
    if (!ReadAttribute(folder, "status", status) || status == "Unknown")
        return -1;
    return status == "Discharging" ? 0 : 1;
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

// Reads the lines of the sleep monitor as they come and announces each suspend.
class LogindSuspendWatch : public SuspendWatch, public wxEvtHandler {
public:
    explicit LogindSuspendWatch(std::function<void()> onSuspend)
        : onSuspend_(std::move(onSuspend)), timer_(this)
    {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ReadLines(); });
    }

    ~LogindSuspendWatch() override
    {
        timer_.Stop();
        if (process_) {
            process_->Disown();
            wxProcess::Kill(pid_, wxSIGTERM);
        }
    }

    bool Start(const wxArrayString& argv)
    {
        std::vector<const wchar_t*> args;
        for (const wxString& arg : argv)
            args.push_back(arg.wc_str());
        args.push_back(nullptr);
        process_ = new Monitor(this);
        process_->Redirect();
        pid_ = argv.empty() ? 0 : wxExecute(args.data(), wxEXEC_ASYNC, process_);
        if (pid_ <= 0) {
            delete process_;
            process_ = nullptr;
            wxLogWarning("%s: cannot start '%s': suspend announcements are not watched", "LinuxPower::WatchSuspend",
                         argv.empty() ? wxString() : argv[0]);
            return false;
        }
        timer_.Start(kMonitorReadMs);
        return true;
    }

private:
    class Monitor : public wxProcess {
    public:
        explicit Monitor(LogindSuspendWatch* owner) : owner_(owner) {}
        void Disown() { owner_ = nullptr; }
        void OnTerminate(int, int) override
        {
            if (owner_)
                owner_->Ended();
            delete this;
        }

    private:
        LogindSuspendWatch* owner_;
    };

    void ReadLines()
    {
        wxInputStream* out = process_ ? process_->GetInputStream() : nullptr;
        while (out && process_->IsInputAvailable()) {
            const int c = out->GetC();
            if (out->LastRead() == 0)
                break;
            if (c != '\n') {
                pending_ += static_cast<char>(c);
                continue;
            }
            const wxString line = wxString::FromUTF8(pending_.data(), pending_.size());
            pending_.clear();
            if (LinuxPower::IsSuspendAnnouncement(line))
                onSuspend_();
        }
    }

    void Ended()
    {
        ReadLines();
        process_ = nullptr;
        timer_.Stop();
        wxLogWarning("%s: the sleep monitor ended: suspend announcements are no longer watched",
                     "LinuxPower::WatchSuspend");
    }

    std::function<void()> onSuspend_;
    wxTimer timer_;
    Monitor* process_ = nullptr;
    long pid_ = 0;
    std::string pending_;
};

}  // namespace

LinuxPower::LinuxPower()
    : LinuxPower(Paths(), &LinuxPower::RunCommand)
{
}

LinuxPower::LinuxPower(Paths paths, CommandRunner run)
    : paths_(std::move(paths)), run_(std::move(run))
{
}

wxArrayString LinuxPower::DefaultSleepMonitor()
{
    wxArrayString argv;
    for (const char* arg : {"gdbus", "monitor", "--system", "--dest", "org.freedesktop.login1", "--object-path",
                            "/org/freedesktop/login1"})
        argv.push_back(arg);
    return argv;
}

bool LinuxPower::RunCommand(const wxArrayString& argv)
{
    wxArrayString output;
    ExitStatus status;
    const RunResult result = RunAndCapture(argv, output, status, kCommandTimeoutMs);
    if (result == RunResult::TimedOut)
        wxLogError("%s: '%s' did not end in time", "LinuxPower::RunCommand", wxJoin(argv, ' ', '\0'));
    if (result != RunResult::Finished)
        return false;
    if (!status.Succeeded())
        wxLogError("%s: '%s' ended with %s", "LinuxPower::RunCommand", wxJoin(argv, ' ', '\0'), status.Describe());
    return status.Succeeded();
}

bool LinuxPower::IsSuspendAnnouncement(const wxString& line)
{
    // "/org/freedesktop/login1: org.freedesktop.login1.Manager.PrepareForSleep (true,)"
    return line.Contains(".Manager.PrepareForSleep (true");
}

PowerReport LinuxPower::Query()
{
    PowerReport report;
    wxDir root;
    if (!wxDir::Exists(paths_.powerSupplies) || !root.Open(paths_.powerSupplies))
        return report;
    report.deviceListObtained = true;

    wxArrayString names;
    wxString name;
    for (bool more = root.GetFirst(&name); more; more = root.GetNext(&name))
        names.push_back(name);
    // The order of the kernel's numbering (BAT0 before BAT1), whatever the folder's.
    names.Sort();

    bool hasLine = false;
    bool lineOnline = false;
    int batteryOnLine = -1;
    for (const wxString& supply : names) {
        const wxString folder = wxFileName(paths_.powerSupplies, supply).GetFullPath();
        wxString type;
        if (ReadAttribute(folder, "type", type) && (type == "Mains" || type == "USB")) {
            wxString online;
            hasLine = true;
            lineOnline = lineOnline || (ReadAttribute(folder, "online", online) && online == "1");
            continue;
        }
        BatteryState battery;
        if (!IsSystemBattery(folder) || !ReadCapacities(folder, battery))
            continue;
        report.batteries.push_back(battery);
        const int onLine = BatteryOnLine(folder);
        if (onLine >= 0)
            batteryOnLine = onLine;
    }
    report.acLineStatus = hasLine ? (lineOnline ? 1 : 0) : 255;
    if (report.HasBattery())
        report.onAc = hasLine ? lineOnline : batteryOnLine != 0;
    return report;
}

bool LinuxPower::Systemctl(const char* verb)
{
    wxArrayString argv;
    argv.push_back("systemctl");
    argv.push_back(verb);
    return run_(argv);
}

bool LinuxPower::PowerOff()
{
    return Systemctl("poweroff");
}

bool LinuxPower::Reboot()
{
    return Systemctl("reboot");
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
    // An alarm still set must be cleared before a new one is accepted.
    if (!WriteText(paths_.wakeAlarm, "0") ||
        !WriteText(paths_.wakeAlarm, wxString::Format("+%ld", seconds))) {
        wxLogError("%s: cannot set %s: %s", "LinuxPower::SetWakeTimer", paths_.wakeAlarm, strerror(errno));
        return WakeTimer::kFailed;
    }
    wakeAt_ = BootClockSeconds() + seconds;
    return WakeTimer::kSet;
}

bool LinuxPower::Suspend()
{
    return Systemctl("suspend");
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
    wakeAt_ = -1.0;
    return true;
}

bool LinuxPower::SetClock(const wxDateTime& utc)
{
    if (!utc.IsValid())
        return false;
    timespec time{};
    time.tv_sec = utc.GetTicks();
    time.tv_nsec = utc.GetMillisecond(wxDateTime::UTC) * 1000000L;
    if (::clock_settime(CLOCK_REALTIME, &time) != 0) {
        wxLogError("%s: cannot set the clock: %s", "LinuxPower::SetClock", strerror(errno));
        return false;
    }
    return true;
}

std::unique_ptr<SuspendWatch> LinuxPower::WatchSuspend(std::function<void()> onSuspend)
{
    auto watch = std::make_unique<LogindSuspendWatch>(std::move(onSuspend));
    if (!watch->Start(paths_.sleepMonitor))
        return nullptr;
    return watch;
}

}  // namespace platform
