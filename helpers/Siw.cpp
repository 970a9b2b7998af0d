// libsiw.so: the system-information library that the harness loads by its
// path in bin at each collection. It exports the four functions the system
// looks up; the option values select report parts in the outside library
// this stands in for, and this one always reports everything it knows.

#include "helpers/ProgramSupport.h"
#include "helpers/SystemReport.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// A desktop's settings program that hangs must not hold up the collection.
constexpr int kCommandSeconds = 5;

std::mutex reportLock;
std::string report;

// The display helper beside this library in bin.
std::string DisplayHelper()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DisplayHelper), &info) == 0 || !info.dli_fname || info.dli_fname[0] != '/')
        return std::string();
    return programs::FolderOf(info.dli_fname) + "/display-info";
}

}  // namespace

extern "C" {

// The report stays valid until the next call.
__attribute__((visibility("default"))) const char* GetInfoA()
{
    std::lock_guard<std::mutex> guard(reportLock);
    programs::SettingsSource settings;
    settings.simulatedMachine = programs::SimulatedMachineFolder();
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    settings.currentDesktops = desktops ? desktops : "";
    settings.run = [](const std::vector<std::string>& argv, std::string& output) {
        return programs::CaptureOutput(argv, kCommandSeconds, output);
    };
    report = programs::SystemReport("/", DisplayHelper(), settings).Build();
    return report.c_str();
}

__attribute__((visibility("default"))) void SetSoftwareOptions(int) {}
__attribute__((visibility("default"))) void SetHardwareOptions(int) {}
__attribute__((visibility("default"))) void SetNetworkOptions(int) {}
}
