/*
 * Computes battery ratios and keeps the five core facilities of Platform.h in one Facilities
 * struct behind a single mutex. Each facility is created lazily by its MakeDefault* factory and
 * replaced through Install*. Also resolves the paths that the environment decides: the simulated
 * machine folder, the system root prefix, and the XDG state and autostart folders. Because one
 * mutex guards all five slots, building any facility holds up access to every other one until it
 * is done.
 */
#include "platform/Platform.h"

#include "platform/Defaults.h"
#include "platform/Environment.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

double Ratio(double part, double whole)
{
    // Clamped to 0..1, and 0 when whole is not positive: 30 of 40 gives 0.75, 45 of 40 gives 1, 5
    // of 0 gives 0.
    return whole > 0.0 ? std::clamp(part / whole, 0.0, 1.0) : 0.0;
}

}  // namespace

std::optional<double> BatteryState::Charge() const
{
    if (!chargeKnown)
        return std::nullopt;
    // A known charge with fullCharged 0 yields 0 through Ratio, not none.
    return Ratio(remaining, fullCharged);
}

std::optional<double> PowerReport::Level() const
{
    double remaining = 0.0;
    double full = 0.0;
    bool known = false;
    // Capacities are summed rather than ratios averaged, so a larger battery weighs more: 10/20
    // and 40/50 give 50/70, about 0.714, not 0.65.
    for (const BatteryState& battery : batteries) {
        // Batteries with an unknown charge are left out of both sums, so they cannot pull the
        // level toward 0.
        if (!battery.chargeKnown)
            continue;
        known = true;
        remaining += battery.remaining;
        full += battery.fullCharged;
    }
    // No batteries, or only ones with an unknown charge, gives none.
    if (!known)
        return std::nullopt;
    return Ratio(remaining, full);
}

namespace {

// The installed facilities. Each is created on first use, from the folder of
// the simulated notebook when one is chosen, else for this Linux machine.
struct Facilities {
    std::mutex lock;
    std::unique_ptr<ISystem> system;
    std::unique_ptr<IRegistry> registry;
    std::unique_ptr<IInputBlocker> inputBlocker;
    std::unique_ptr<IPower> power;
    std::unique_ptr<IScreenCapture> screenCapture;
};

Facilities& Installed()
{
    static Facilities facilities;
    return facilities;
}

template <typename T, typename Make>
T& Get(std::unique_ptr<T>& slot, Make make)
{
    // The factory runs under the shared lock, so a factory that itself calls one of these
    // accessors would block on that lock.
    std::lock_guard<std::mutex> guard(Installed().lock);
    if (!slot)
        slot = make();
    return *slot;
}

template <typename T>
void Put(std::unique_ptr<T>& slot, std::unique_ptr<T> value)
{
    std::lock_guard<std::mutex> guard(Installed().lock);
    slot = std::move(value);
}

}  // namespace

ISystem& System() { return Get(Installed().system, MakeDefaultSystem); }
IRegistry& Registry() { return Get(Installed().registry, MakeDefaultRegistry); }
IInputBlocker& InputBlocker() { return Get(Installed().inputBlocker, MakeDefaultInputBlocker); }
IPower& Power() { return Get(Installed().power, MakeDefaultPower); }
IScreenCapture& ScreenCapture() { return Get(Installed().screenCapture, MakeDefaultScreenCapture); }

void InstallSystem(std::unique_ptr<ISystem> system) { Put(Installed().system, std::move(system)); }
void InstallRegistry(std::unique_ptr<IRegistry> registry) { Put(Installed().registry, std::move(registry)); }
void InstallInputBlocker(std::unique_ptr<IInputBlocker> blocker) { Put(Installed().inputBlocker, std::move(blocker)); }
void InstallPower(std::unique_ptr<IPower> power) { Put(Installed().power, std::move(power)); }
void InstallScreenCapture(std::unique_ptr<IScreenCapture> capture)
{
    Put(Installed().screenCapture, std::move(capture));
}

namespace {

const char* const kSimulatedMachineVariable = "TIDEWELL_SIMULATED_MACHINE";
const char* const kSystemRootVariable = "TIDEWELL_SYSTEM_ROOT";

// An XDG base folder: the variable when it holds an absolute path (others
// are to be ignored), else the fallback below the home folder.
wxString XdgFolder(const char* variable, const wxString& fallback)
{
    wxString folder;
    // A relative value such as "state" fails the check and falls back to HomeFolder() joined with
    // the fallback.
    if (GetEnv(variable, &folder) && folder.StartsWith("/"))
        return folder;
    return HomeFolder() + "/" + fallback;
}

}  // namespace

wxString SimulatedMachineFolder()
{
    wxString folder;
    GetEnv(kSimulatedMachineVariable, &folder);
    return folder;
}

wxString MachineChoiceProblem()
{
    // Both variables are checked in this order; the first that is set but not UTF-8 is named, and
    // later ones are not looked at.
    for (const char* name : {kSimulatedMachineVariable, kSystemRootVariable}) {
        wxString value;
        if (ReadEnvironment(name, value) == EnvironmentRead::kNotUtf8)
            return NotUtf8Text(name);
    }
    return wxString();
}

wxString UserStateFile(const wxString& name)
{
    return XdgFolder("XDG_STATE_HOME", ".local/state") + "/tidewell/" + name;
}

wxString UserAutostartFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config") + "/autostart";
}

wxString MachinePath(const wxString& path)
{
    wxString root;
    // An empty root counts as unset. The root is joined by plain concatenation: "/tmp/r" and
    // "/etc/x" give "/tmp/r/etc/x".
    if (!GetEnv(kSystemRootVariable, &root) || root.empty())
        return path;
    return root + path;
}

}  // namespace platform
