#include "platform/SimulatedPower.h"

#include "platform/KeyValueFile.h"
#include "platform/SimulatedBattery.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unistd.h>

namespace platform {

namespace {

// The battery as it stands in the folder. A machine without the file has no
// battery; one that cannot be read is logged by the load.
enum class BatteryFile { kMissing, kUnreadable, kRead };

BatteryFile LoadBattery(const wxString& folder, SimulatedBattery& battery)
{
    const wxString file = SimulatedBattery::FileIn(folder);
    if (!wxFileName::FileExists(file))
        return BatteryFile::kMissing;
    return battery.Load(file) ? BatteryFile::kRead : BatteryFile::kUnreadable;
}

wxString BootFile(const wxString& folder)
{
    return wxFileName(folder, "boot.ini").GetFullPath();
}

// boot.ini and the number of the running boot in it; false (logged) when
// the file cannot be read.
bool ReadBoot(const wxString& folder, KeyValues& values, long& boot)
{
    const wxString file = BootFile(folder);
    return ReadKeyValueFile(file, values) && ReadCount(values, "boot", 0, boot, file);
}

// What the machine does with a reboot asked of it: "" carries it out,
// "ignore" or "refuse".
wxString RebootMode(const wxString& folder)
{
    KeyValues values;
    ReadKeyValueFile(BootFile(folder), values);
    return values["reboot"];
}

wxString UtcText(const wxDateTime& time)
{
    return time.Format("%Y-%m-%dT%H:%M:%SZ", wxDateTime::UTC);
}

// Announces a suspend when the unplugged battery reaches its critical level.
// It looks at the battery whenever the machine's battery is read and, in
// between, only once: when the drain predicts the critical level. A watch
// that looked every second would wake its program for nothing all day.
class SimulatedSuspendWatch : public SuspendWatch, public wxEvtHandler {
public:
    static constexpr int kFirstLookMs = 1000;

    SimulatedSuspendWatch(const wxString& folder, SimulatedPower::Clock clock, std::function<void()> onSuspend,
                          std::shared_ptr<SimulatedPower::Watchers> watchers)
        : folder_(folder), clock_(std::move(clock)), onSuspend_(std::move(onSuspend)), timer_(this),
          watchers_(watchers)
    {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Check(); });
        id_ = watchers->Add([this](const SimulatedBattery* battery) { Look(battery); });
        // The first look comes from the event loop, never from inside the
        // call that creates the watch.
        timer_.StartOnce(kFirstLookMs);
    }
    ~SimulatedSuspendWatch() override
    {
        timer_.Stop();
        if (const auto watchers = watchers_.lock())
            watchers->Remove(id_);
    }

private:
    void Check()
    {
        SimulatedBattery battery;
        Look(LoadBattery(folder_, battery) == BatteryFile::kRead ? &battery : nullptr);
    }

    void Look(const SimulatedBattery* read)
    {
        const SimulatedBattery battery = read ? *read : SimulatedBattery();
        const bool unplugged = read && battery.present && !battery.plugged;
        const double charge = unplugged ? battery.ChargeAt(clock_.now()) : 1.0;
        const bool critical = unplugged && charge <= battery.suspendAt;
        if (critical && !announced_) {
            announced_ = true;
            onSuspend_();
        } else if (!critical) {
            announced_ = false;
        }
        timer_.Stop();
        if (unplugged && !critical && battery.drainPerMinute > 0.0) {
            const double ms = std::ceil((charge - battery.suspendAt) / battery.drainPerMinute * 60000.0);
            timer_.StartOnce(static_cast<int>(std::clamp(ms, 1.0, static_cast<double>(INT_MAX))));
        }
    }

    wxString folder_;
    SimulatedPower::Clock clock_;
    std::function<void()> onSuspend_;
    wxTimer timer_;
    std::weak_ptr<SimulatedPower::Watchers> watchers_;
    int id_ = 0;
    bool announced_ = false;
};

}  // namespace

SimulatedPower::Clock SimulatedPower::Clock::Real()
{
    return {&SimulatedBattery::Now, [](double seconds) { wxMilliSleep(static_cast<unsigned long>(seconds * 1000)); }};
}

void SimulatedPower::EndProgramAtOnce()
{
    ::_exit(0);
}

SimulatedPower::SimulatedPower(const wxString& folder, Clock clock, GoDown goDown)
    : folder_(folder), clock_(std::move(clock)), goDown_(std::move(goDown)), watchers_(std::make_shared<Watchers>())
{
}

int SimulatedPower::Watchers::Add(Check check)
{
    checks_[++last_] = std::move(check);
    return last_;
}

void SimulatedPower::Watchers::CheckAll(const SimulatedBattery* battery) const
{
    // A check may announce a suspend, whose handler may end a watch.
    const auto checks = checks_;
    for (const auto& check : checks)
        check.second(battery);
}

PowerReport SimulatedPower::Query()
{
    PowerReport report;
    SimulatedBattery battery;
    switch (LoadBattery(folder_, battery)) {
    case BatteryFile::kUnreadable:
        return report;
    case BatteryFile::kMissing:
        battery.present = false;
        break;
    case BatteryFile::kRead:
        break;
    }
    report.deviceListObtained = true;
    report.acLineStatus = battery.plugged ? 1 : 0;
    if (battery.present) {
        // Capacities in percent of the designed capacity.
        BatteryState state;
        state.designed = 100.0;
        state.fullCharged = 100.0 * std::clamp(1.0 - battery.wear, 0.0, 1.0);
        state.remaining = state.fullCharged * battery.ChargeAt(clock_.now());
        report.batteries.push_back(state);
        report.onAc = battery.plugged;
    }
    // The watches look at what was just read: reading the file again for
    // them would double the reads of a run that polls the battery for hours.
    watchers_->CheckAll(battery.present ? &battery : nullptr);
    return report;
}

bool SimulatedPower::CountBoot(const wxString& folder)
{
    KeyValues values;
    long boot = 0;
    if (!ReadBoot(folder, values, boot))
        return false;
    values["boot"] = wxString::Format("%ld", boot + 1);
    return WriteKeyValueFile(BootFile(folder), values, "The boots of the simulated notebook");
}

wxString SimulatedPower::BootId()
{
    KeyValues values;
    long boot = 0;
    return ReadBoot(folder_, values, boot) ? wxString::Format("%ld", boot) : wxString();
}

bool SimulatedPower::CanReboot(wxString& why)
{
    if (RebootMode(folder_) != "refuse")
        return true;
    why = "the simulated notebook refuses to restart (reboot=refuse in boot.ini)";
    return false;
}

bool SimulatedPower::Record(const wxString& line)
{
    const wxString file = wxFileName(folder_, "power.log").GetFullPath();
    wxFFile log(file, "a");
    const wxDateTime now(static_cast<time_t>(clock_.now()));
    const wxString text = UtcText(now) + " " + line + "\n";
    if (!log.IsOpened() || !log.Write(text, wxConvUTF8) || !log.Flush()) {
        wxLogError("%s: cannot record \"%s\" in %s", "SimulatedPower::Record", line, file);
        return false;
    }
    return true;
}

bool SimulatedPower::GoingDown(const wxString& transition, wxString& why)
{
    const wxString pending = wxFileName(folder_, "pending").GetFullPath();
    // The boot after it is another one, whoever starts its programs.
    if (!CountBoot(folder_)) {
        why = wxString::Format("the simulated notebook cannot count its boots in %s", folder_);
        return false;
    }
    wxFFile file(pending, "w");
    if (!file.IsOpened() || !file.Write(transition + "\n") || !file.Close() || !Record(transition)) {
        why = wxString::Format("the simulated notebook cannot record the %s in %s", transition, folder_);
        return false;
    }
    goDown_();
    return true;
}

bool SimulatedPower::PowerOff(wxString& why)
{
    return GoingDown("poweroff", why);
}

bool SimulatedPower::Reboot(wxString& why)
{
    const wxString mode = RebootMode(folder_);
    if (mode == "ignore")
        return Record("reboot ignored");
    if (!CanReboot(why))
        return false;
    return GoingDown("reboot", why);
}

IPower::WakeTimer SimulatedPower::SetWakeTimer(long seconds)
{
    if (seconds <= 0)
        return WakeTimer::kFailed;
    wakeAt_ = clock_.now() + seconds;
    return WakeTimer::kSet;
}

bool SimulatedPower::Suspend()
{
    if (wakeAt_ < 0.0)
        return false;
    return Record(wxString::Format("sleep %.0f", wakeAt_ - clock_.now()));
}

bool SimulatedPower::WaitForWakeTimer()
{
    if (wakeAt_ < 0.0)
        return false;
    for (double left = wakeAt_ - clock_.now(); left > 0.0; left = wakeAt_ - clock_.now())
        clock_.wait(std::min(left, 1.0));
    wakeAt_ = -1.0;
    return Record("wake");
}

bool SimulatedPower::SetClock(const wxDateTime& utc, wxString& why)
{
    if (utc.IsValid() && Record("setclock " + UtcText(utc)))
        return true;
    why = utc.IsValid() ? "the simulated notebook cannot record it" : "not a valid time";
    return false;
}

std::unique_ptr<SuspendWatch> SimulatedPower::WatchSuspend(std::function<void()> onSuspend)
{
    return std::make_unique<SimulatedSuspendWatch>(folder_, clock_, std::move(onSuspend), watchers_);
}

}  // namespace platform
