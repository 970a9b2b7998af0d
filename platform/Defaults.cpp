// The default form of each facility: the simulated notebook's when
// TIDEWELL_SIMULATED_MACHINE names a folder, else the Linux machine's.
#include "platform/Defaults.h"

#include "platform/Environment.h"
#include "platform/FileRegistry.h"
#include "platform/LinuxInputBlocker.h"
#include "platform/LinuxPower.h"
#include "platform/LinuxSystem.h"
#include "platform/SimulatedPower.h"
#include "platform/X11ScreenCapture.h"

#include <wx/filename.h>

namespace platform {

namespace {

wxString InSimulatedMachine(const wxString& name)
{
    return wxFileName(SimulatedMachineFolder(), name).GetFullPath();
}

wxString Display()
{
    wxString display;
    GetEnv("DISPLAY", &display);
    return display;
}

wxString OsReleaseFile()
{
    // Systems without /etc/os-release keep the file only here.
    return wxFileName::FileExists("/etc/os-release") ? "/etc/os-release" : "/usr/lib/os-release";
}

}  // namespace

std::unique_ptr<ISystem> MakeDefaultSystem()
{
    const bool simulated = !SimulatedMachineFolder().empty();
    return std::make_unique<LinuxSystem>(OsReleaseFile(), simulated ? InSimulatedMachine("admin") : wxString(),
                                         Display());
}

std::unique_ptr<IRegistry> MakeDefaultRegistry()
{
    if (!SimulatedMachineFolder().empty())
        return std::make_unique<FileRegistry>(InSimulatedMachine("registry.ini"), InSimulatedMachine("autostart"));
    return std::make_unique<FileRegistry>(UserStateFile("registry.ini"), UserAutostartFolder());
}

std::unique_ptr<IInputBlocker> MakeDefaultInputBlocker()
{
    return std::make_unique<LinuxInputBlocker>(SimulatedMachineFolder().empty() ? Display() : wxString());
}

std::unique_ptr<IPower> MakeDefaultPower()
{
    if (!SimulatedMachineFolder().empty())
        return std::make_unique<SimulatedPower>(SimulatedMachineFolder());
    return std::make_unique<LinuxPower>();
}

// The simulated notebook has no screen of its own: it shows whatever display
// the demo runs on, like the real machine.
std::unique_ptr<IScreenCapture> MakeDefaultScreenCapture()
{
    return std::make_unique<X11ScreenCapture>(Display());
}

}  // namespace platform
