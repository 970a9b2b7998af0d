#pragma once
// The machine facilities that the system uses, each behind a small interface.
//
// Every facility has a Linux form (the real machine) and a simulated form (a
// notebook kept in a folder, chosen with TIDEWELL_SIMULATED_MACHINE=<folder>).
// Tests replace single facilities with fakes through platform::Install*; the
// installed object is used by every caller until it is replaced again.

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Languages as the system numbers them.
enum UiLanguage : int {
    kLanguageEnglish = 1033,
    kLanguageGerman = 1031,
    kLanguageChinese = 2052,
};

// Facts about the operating system and the user.
class ISystem {
public:
    virtual ~ISystem() = default;
    // True when the user is an administrator: root or a member of the
    // machine's administrators' group, whether or not the process runs with
    // root's rights (the simulated notebook may decide, see LinuxSystem).
    virtual bool IsAdministrator() = 0;
    // True when the process runs with root's rights (effective uid 0).
    virtual bool IsElevated() = 0;
    // The user-interface language of the system (one of UiLanguage).
    virtual int GetUiLanguage() = 0;
    // Name and version of the operating system ("Debian GNU/Linux", "12").
    virtual wxString GetOsName() = 0;
    virtual wxString GetOsVersion() = 0;
    // Brings a top-level window with exactly this title to the front; false
    // when there is none.
    virtual bool ActivateWindow(const wxString& title) = 0;
};

// A hierarchical store of named values, addressed the Windows way:
// key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", value "StartTidewell".
class IRegistry {
public:
    virtual ~IRegistry() = default;
    virtual bool HasValue(const wxString& key, const wxString& name) = 0;
    virtual bool ReadString(const wxString& key, const wxString& name, wxString& value) = 0;
    virtual bool ReadLong(const wxString& key, const wxString& name, long& value) = 0;
    // Writes are saved before they return; false when the store cannot be written.
    virtual bool WriteString(const wxString& key, const wxString& name, const wxString& value) = 0;
    virtual bool WriteLong(const wxString& key, const wxString& name, long value) = 0;
    // True also when the value did not exist.
    virtual bool DeleteValue(const wxString& key, const wxString& name) = 0;
};

// Keyboard and mouse input of the user, blocked while an action must not be disturbed.
class IInputBlocker {
public:
    virtual ~IInputBlocker() = default;
    virtual void Block(bool block) = 0;
    virtual bool IsBlocked() const = 0;
};

// One battery. The capacities of all batteries of one report are on one
// scale (the platform converts units where batteries differ), so they can be
// added; only their ratios leave the platform layer.
struct BatteryState {
    double remaining = 0.0;    // what the battery holds now, at most fullCharged
    double fullCharged = 0.0;  // what it holds when full; 0 when unknown
    double designed = 0.0;     // what it held when new; 0 when unknown
    bool chargeKnown = true;   // false: what the battery holds cannot be read

    // remaining / full charged, within 0 to 1; none when the charge is
    // unknown (0 when the full charge is).
    std::optional<double> Charge() const;
};

// What the battery devices and the power supply report at one moment.
struct PowerReport {
    bool deviceListObtained = false;  // the list of battery devices could be read
    bool onAc = false;                // the batteries report external power (false without a battery)
    int acLineStatus = 255;           // 0 offline, 1 online, 255 unknown
    std::vector<BatteryState> batteries;

    bool HasBattery() const { return !batteries.empty(); }
    // Charge over all batteries whose charge is known, 0 to 1: what they hold
    // over what they hold when full. None without such a battery: a charge
    // that cannot be read is unknown, never empty.
    std::optional<double> Level() const;
};

// Watching for the system's announcement that it is about to suspend; the
// announcements stop when the watch is destroyed.
class SuspendWatch {
public:
    virtual ~SuspendWatch() = default;
};

// Battery state, the machine's power transitions and its clock.
class IPower {
public:
    enum class WakeTimer { kSet, kFailed, kNotSupported };

    virtual ~IPower() = default;
    virtual PowerReport Query() = 0;
    // Each returns false when the request could not be made, with the reason
    // in `why`. A request that was accepted may end this program, as a
    // machine going down does.
    virtual bool PowerOff(wxString& why) = 0;
    virtual bool Reboot(wxString& why) = 0;
    // Whether a power off or reboot asked now, without the user, would be
    // accepted; when not, `why` says what stands in the way. Asked before a
    // transition is promised to anyone.
    virtual bool CanPowerOff(wxString& why) = 0;
    virtual bool CanReboot(wxString& why) = 0;
    // The identity of the machine's running boot: another one after every
    // restart, the same for as long as the machine stays up, so that a
    // restart that was accepted but never happened can be told. Empty when
    // it cannot be read.
    virtual wxString BootId() = 0;

    // Suspend to RAM with a wake timer, in the steps a sleep goes through:
    // whether the machine can suspend at all, arming the timer `seconds` from
    // now, suspending, and waiting until the machine is awake again and the
    // timer's time has come (false when the wait ended otherwise).
    virtual bool CanSuspend() = 0;
    virtual WakeTimer SetWakeTimer(long seconds) = 0;
    virtual bool Suspend() = 0;
    virtual bool WaitForWakeTimer() = 0;

    // Sets the system clock (UTC); false when refused, with the reason in
    // `why` (the one-time setup, when only root may set it).
    virtual bool SetClock(const wxDateTime& utc, wxString& why) = 0;

    // Calls `onSuspend` each time the system announces a suspend, for as long
    // as the returned watch lives; null when the announcements cannot be
    // watched (logged). The call may come on the GUI thread or on a thread
    // of the watch's own, which acts while the GUI thread is busy: the
    // callback must do right on either.
    virtual std::unique_ptr<SuspendWatch> WatchSuspend(std::function<void()> onSuspend) = 0;
};

// A picture of the whole screen, JPEG-encoded.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> jpeg;
};

// The screen as the user sees it.
class IScreenCapture {
public:
    virtual ~IScreenCapture() = default;
    // The whole primary screen; false, with the reason in `error`, when there
    // is no screen (no display) or it cannot be read or encoded.
    virtual bool Capture(ScreenImage& image, wxString& error) = 0;
};

ISystem& System();
IRegistry& Registry();
IInputBlocker& InputBlocker();
IPower& Power();
IScreenCapture& ScreenCapture();

// Replace a facility; the previous one is destroyed. Passing nullptr restores
// the default form for this machine (simulated or Linux).
void InstallSystem(std::unique_ptr<ISystem> system);
void InstallRegistry(std::unique_ptr<IRegistry> registry);
void InstallInputBlocker(std::unique_ptr<IInputBlocker> blocker);
void InstallPower(std::unique_ptr<IPower> power);
void InstallScreenCapture(std::unique_ptr<IScreenCapture> capture);

// The folder of the simulated notebook, or the empty text on a real machine.
wxString SimulatedMachineFolder();

// Why the machine cannot be chosen, naming the variable: one of those that
// choose it (TIDEWELL_SIMULATED_MACHINE, TIDEWELL_SYSTEM_ROOT) is set but
// not UTF-8 text; empty when it can. Taken as unset, such a value would let
// a program meant for the simulated notebook act on this machine.
wxString MachineChoiceProblem();

// A file of the machine's own configuration that the real machine's forms
// read ("/etc/systemd/logind.conf"), below the folder TIDEWELL_SYSTEM_ROOT
// when it names one (tests of those forms), else as it stands.
wxString MachinePath(const wxString& path);

// A file the real machine's forms keep for the user who runs the benchmark,
// so that no file of a run needs root: "<state>/tidewell/<name>", where
// <state> is XDG_STATE_HOME when it names an absolute folder, else
// "~/.local/state".
wxString UserStateFile(const wxString& name);

// The folder of the user's own autostart entries, which the desktop starts
// at that user's log-on only: "$XDG_CONFIG_HOME/autostart" when it names an
// absolute folder, else "~/.config/autostart".
wxString UserAutostartFolder();

}  // namespace platform
