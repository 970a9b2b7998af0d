/*
 * Builds and hands out the machine-setting facilities: power settings, screen, network, page cache
 * and run holds. Each lives in its own function-local static Slot, which calls its factory on the
 * first Get and lets Install swap the object. Every factory checks SimulatedMachineFolder first
 * and picks the simulated form when a folder is named, else the Linux form. Install with nullptr
 * empties the slot, so the next Get rebuilds the default. Each slot has its own mutex, so one
 * facility being built never blocks another.
 */
#include "platform/MachineSettings.h"

#include "platform/DesktopSettings.h"
#include "platform/DiskStandby.h"
#include "platform/Environment.h"
#include "platform/IdleSleep.h"
#include "platform/LinuxNetwork.h"
#include "platform/LinuxSettings.h"
#include "platform/Platform.h"
#include "platform/RunHolds.h"
#include "platform/SimulatedSettings.h"

#include <wx/filename.h>

#include <mutex>

namespace platform {

const char* NameOf(IdleTimeout timeout)
{
    switch (timeout) {
    case IdleTimeout::kSleep:
        return "sleep";
    case IdleTimeout::kMonitor:
        return "monitor";
    case IdleTimeout::kDisk:
        return "disk";
    case IdleTimeout::kScreensaver:
        return "screensaver";
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer; the
    // caller then gets an empty name.
    return "";
}

namespace {

wxString Display()
{
    wxString display;
    GetEnv("DISPLAY", &display);
    return display;
}

std::unique_ptr<IPowerSettings> MakePowerSettings()
{
    const wxString machine = SimulatedMachineFolder();
    if (!machine.empty())
        return std::make_unique<SimulatedPowerSettings>(machine);
    wxString desktops;
    GetEnv("XDG_CURRENT_DESKTOP", &desktops);
    // Only GetEnv's result is kept, not the address, so only whether a session bus address is
    // present steers the choice below.
    const bool sessionBus = GetEnv("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // The idle delay and idle sleep helpers are chosen from the desktop list and that presence
    // flag; disk standby has a single form here.
    return std::make_unique<LinuxPowerSettings>(Display(), MakeIdleDelay(desktops, sessionBus),
                                                MakeIdleSleep(desktops, sessionBus), std::make_unique<DiskStandby>());
}

std::unique_ptr<IScreen> MakeScreen()
{
    const wxString machine = SimulatedMachineFolder();
    // Even on a simulated machine, the X11 screen is used unless the folder holds the simulated
    // screen's file.
    if (!machine.empty() && wxFileName::FileExists(SimulatedScreen::FileIn(machine)))
        return std::make_unique<SimulatedScreen>(machine);
    return std::make_unique<X11Screen>(Display());
}

std::unique_ptr<INetwork> MakeNetwork()
{
    const wxString machine = SimulatedMachineFolder();
    if (!machine.empty())
        return std::make_unique<SimulatedNetwork>(machine);
    return std::make_unique<LinuxNetwork>();
}

std::unique_ptr<IPageCache> MakePageCache()
{
    const wxString machine = SimulatedMachineFolder();
    if (!machine.empty())
        return std::make_unique<SimulatedPageCache>(machine);
    return std::make_unique<LinuxPageCache>();
}

std::unique_ptr<IRunHolds> MakeRunHolds()
{
    // Only whether a folder is named matters; the simulated run holds take nothing from it.
    if (!SimulatedMachineFolder().empty())
        return std::make_unique<SimulatedRunHolds>();
    return std::make_unique<LinuxRunHolds>();
}

// One installed facility, created on first use.
template <typename T>
class Slot {
public:
    using Make = std::unique_ptr<T> (*)();
    // Make is a plain function pointer, so only captureless factories such as MakeScreen fit.
    explicit Slot(Make make) : make_(make) {}

    T& Get()
    {
        // The factory runs while this lock is held, so a factory that calls Get on its own slot
        // would block on itself.
        std::lock_guard<std::mutex> guard(lock_);
        // Also true after Install(nullptr), so the default is rebuilt on the next Get.
        if (!object_)
            object_ = make_();
        return *object_;
    }
    void Install(std::unique_ptr<T> object)
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The previous object is destroyed here, under the lock.
        object_ = std::move(object);
    }

private:
    std::mutex lock_;
    Make make_;
    std::unique_ptr<T> object_;
};

Slot<IPowerSettings>& PowerSettingsSlot()
{
    // A function-local static is built on the first call, and that start is thread-safe, so no
    // slot depends on the order of static initialisation across files.
    static Slot<IPowerSettings> slot(&MakePowerSettings);
    return slot;
}

Slot<IScreen>& ScreenSlot()
{
    static Slot<IScreen> slot(&MakeScreen);
    return slot;
}

Slot<INetwork>& NetworkSlot()
{
    static Slot<INetwork> slot(&MakeNetwork);
    return slot;
}

Slot<IPageCache>& PageCacheSlot()
{
    static Slot<IPageCache> slot(&MakePageCache);
    return slot;
}

Slot<IRunHolds>& RunHoldsSlot()
{
    static Slot<IRunHolds> slot(&MakeRunHolds);
    return slot;
}

}  // namespace

IPowerSettings& PowerSettings() { return PowerSettingsSlot().Get(); }
IScreen& Screen() { return ScreenSlot().Get(); }
INetwork& Network() { return NetworkSlot().Get(); }
IPageCache& PageCache() { return PageCacheSlot().Get(); }
IRunHolds& RunHolds() { return RunHoldsSlot().Get(); }

void InstallPowerSettings(std::unique_ptr<IPowerSettings> settings) { PowerSettingsSlot().Install(std::move(settings)); }
void InstallScreen(std::unique_ptr<IScreen> screen) { ScreenSlot().Install(std::move(screen)); }
void InstallNetwork(std::unique_ptr<INetwork> network) { NetworkSlot().Install(std::move(network)); }
void InstallPageCache(std::unique_ptr<IPageCache> cache) { PageCacheSlot().Install(std::move(cache)); }
void InstallRunHolds(std::unique_ptr<IRunHolds> holds) { RunHoldsSlot().Install(std::move(holds)); }

}  // namespace platform
