#include "platform/LinuxPower.h"

#include "platform/PowerSupplies.h"
#include "platform/ProcessRunner.h"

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
    return ReadPowerSupplies(paths_.powerSupplies);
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
