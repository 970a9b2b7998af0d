// simulated-notebook: boots, powers and recharges the simulated notebook that
// the system's programs use when TIDEWELL_SIMULATED_MACHINE names its folder.
//
//   simulated-notebook new <folder> [--drain <share per minute>] [--charge <share>] [--suspend-at <share>]
//       a fresh machine: battery plugged in and charged (full, or the given
//       share), draining by the given share of a full battery per minute
//       while unplugged (default 0.01), announcing a suspend at the given
//       charge (default 0.05)
//   simulated-notebook boot <folder> [--boots <n>] [--power-on]
//       starts every autostart entry (<folder>/autostart/*.desktop) from its
//       argument array, with TIDEWELL_SIMULATED_MACHINE and BENCHMARK_DIR
//       (this program's, or --benchmark-dir) in its environment, and waits
//       for them. When one of them has taken the machine down ("pending" in
//       the folder), the others are stopped as a machine going down would
//       stop them; a reboot boots again, a power off recharges the battery
//       (plugged in, full) and boots again only with --power-on. At most
//       <n> boots (default 10). A boot of a machine that no program took
//       down (a power cut, a first start) is counted in boot.ini, as the
//       machine counts those after its reboots and power offs.
//   simulated-notebook plug <folder> | unplug <folder>
//       pushes the power cord in or pulls it.
//
// Exit codes: 0 the machine ended up running nothing (or powered off without
// --power-on); 1 a failure (logged); 2 bad command line; 3 the boot limit was
// reached with the machine still rebooting.

#include "platform/AutostartFolder.h"
#include "platform/Environment.h"
#include "platform/SimulatedBattery.h"
#include "platform/SimulatedPower.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using platform::SimulatedBattery;

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kBootLimit = 3;

void Say(const wxString& text)
{
    std::printf("simulated-notebook: %s\n", static_cast<const char*>(text.utf8_str()));
    std::fflush(stdout);
}

wxString InMachine(const wxString& folder, const char* name)
{
    return wxFileName(folder, name).GetFullPath();
}

void RemoveIfThere(const wxString& folder, const char* name)
{
    if (wxFileExists(InMachine(folder, name)))
        wxRemoveFile(InMachine(folder, name));
}

bool ChangeBattery(const wxString& folder, const std::function<void(SimulatedBattery&)>& change)
{
    SimulatedBattery battery;
    const wxString file = SimulatedBattery::FileIn(folder);
    if (!battery.Load(file))
        return false;
    change(battery);
    return battery.Save(file);
}

int NewMachine(const wxString& folder, double drainPerMinute, double charge, double suspendAt)
{
    if (!wxFileName::Mkdir(InMachine(folder, "autostart"), 0755, wxPATH_MKDIR_FULL)) {
        wxLogError("cannot make the machine folder %s", folder);
        return kFailed;
    }
    SimulatedBattery battery;
    battery.drainPerMinute = drainPerMinute;
    battery.charge = charge;
    battery.suspendAt = suspendAt;
    battery.stamp = SimulatedBattery::Now();
    if (!battery.Save(SimulatedBattery::FileIn(folder)))
        return kFailed;
    for (const char* stale : {"pending", "power.log", "boot.ini"})
        RemoveIfThere(folder, stale);
    Say("new machine in " + folder);
    return 0;
}

// The environment of the machine's programs: ours with the machine's own.
std::vector<std::string> MachineEnvironment(const wxString& folder, const wxString& benchmarkDir)
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    variables["TIDEWELL_SIMULATED_MACHINE"] = folder.utf8_string();
    if (!benchmarkDir.empty())
        variables["BENCHMARK_DIR"] = benchmarkDir.utf8_string();
    std::vector<std::string> environment;
    for (const auto& variable : variables)
        environment.push_back(variable.first + "=" + variable.second);
    return environment;
}

// Starts one program in a process group of its own; 0 when it cannot start.
pid_t Start(const wxArrayString& argv, const std::vector<std::string>& environment)
{
    std::vector<std::string> args;
    for (const wxString& arg : argv)
        args.push_back(arg.utf8_string());
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    argp.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& variable : env)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argp[0], nullptr, &attributes, argp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        wxLogError("cannot start %s: %s", argv[0], strerror(error));
        return 0;
    }
    return pid;
}

wxString Pending(const wxString& folder)
{
    wxString text;
    if (!wxFileExists(InMachine(folder, "pending")))
        return text;
    wxFFile file(InMachine(folder, "pending"), "rb");
    if (file.IsOpened())
        file.ReadAll(&text);
    return text.Strip(wxString::both);
}

// One boot: starts the autostart entries and waits until all have ended or
// one has taken the machine down. Returns the pending transition.
wxString Boot(const wxString& folder, const wxString& benchmarkDir, bool& failed)
{
    const platform::AutostartFolder autostart(InMachine(folder, "autostart"));
    wxArrayString entries;
    if (wxDir::Exists(autostart.Folder()))
        wxDir::GetAllFiles(autostart.Folder(), &entries, "*.desktop", wxDIR_FILES);
    entries.Sort();
    const std::vector<std::string> environment = MachineEnvironment(folder, benchmarkDir);

    std::vector<pid_t> running;
    for (const wxString& entry : entries) {
        const wxString name = wxFileName(entry).GetName();
        wxArrayString argv;
        if (!autostart.ReadArguments(name, argv)) {
            wxLogError("the autostart entry %s cannot be read", entry);
            failed = true;
            continue;
        }
        Say("starting " + name);
        if (const pid_t pid = Start(argv, environment))
            running.push_back(pid);
        else
            failed = true;
    }
    while (!running.empty()) {
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, 0);
        if (ended < 0)
            break;
        running.erase(std::remove(running.begin(), running.end(), ended), running.end());
        if (!Pending(folder).empty()) {
            // The machine went down: nothing else runs on.
            for (pid_t pid : running)
                ::kill(-pid, SIGKILL);
            for (pid_t pid : running)
                ::waitpid(pid, nullptr, 0);
            running.clear();
        }
    }
    return Pending(folder);
}

int BootMachine(const wxString& folder, const wxString& benchmarkDir, long boots, bool powerOn)
{
    if (Pending(folder).empty() && !platform::SimulatedPower::CountBoot(folder))
        return kFailed;
    RemoveIfThere(folder, "pending");
    for (long boot = 1; boot <= boots; ++boot) {
        Say(wxString::Format("boot %ld", boot));
        bool failed = false;
        const wxString pending = Boot(folder, benchmarkDir, failed);
        RemoveIfThere(folder, "pending");
        if (pending == "reboot") {
            Say("rebooting");
            continue;
        }
        if (pending == "poweroff") {
            Say("powered off; recharging");
            if (!ChangeBattery(folder, [](SimulatedBattery& battery) {
                    battery.SetPlugged(true, SimulatedBattery::Now());
                    battery.SetCharge(1.0, SimulatedBattery::Now());
                }))
                return kFailed;
            if (powerOn)
                continue;
            return 0;
        }
        if (!pending.empty())
            wxLogError("unknown transition \"%s\" in %s", pending, folder);
        Say("nothing runs any more");
        return failed || !pending.empty() ? kFailed : 0;
    }
    Say(wxString::Format("stopped after %ld boots", boots));
    return kBootLimit;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: simulated-notebook new <folder> [--drain <share per minute>] [--charge <share>]\n"
                 "                                       [--suspend-at <share>]\n"
                 "       simulated-notebook boot <folder> [--boots <n>] [--power-on] [--benchmark-dir <folder>]\n"
                 "       simulated-notebook plug <folder>\n"
                 "       simulated-notebook unplug <folder>\n");
    return kUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return kFailed;
    delete wxLog::SetActiveTarget(new wxLogStderr());
    if (argc < 3)
        return Usage();
    const wxString command = wxString::FromUTF8(argv[1]);
    const wxString folder = wxFileName(wxString::FromUTF8(argv[2])).GetAbsolutePath();

    double drain = 0.01;
    double charge = 1.0;
    double suspendAt = platform::SimulatedBattery().suspendAt;
    long boots = 10;
    bool powerOn = false;
    wxString benchmarkDir;
    platform::GetEnv("BENCHMARK_DIR", &benchmarkDir);
    for (int i = 3; i < argc; ++i) {
        const wxString option = wxString::FromUTF8(argv[i]);
        const bool hasValue = i + 1 < argc;
        const wxString value = hasValue ? wxString::FromUTF8(argv[i + 1]) : wxString();
        if (option == "--power-on" && command == "boot") {
            powerOn = true;
        } else if (option == "--boots" && command == "boot" && hasValue && value.ToLong(&boots) && boots > 0) {
            ++i;
        } else if (option == "--benchmark-dir" && command == "boot" && hasValue) {
            benchmarkDir = value;
            ++i;
        } else if (option == "--charge" && command == "new" && hasValue && value.ToCDouble(&charge) && charge >= 0 &&
                   charge <= 1) {
            ++i;
        } else if (option == "--drain" && command == "new" && hasValue && value.ToCDouble(&drain) && drain >= 0) {
            ++i;
        } else if (option == "--suspend-at" && command == "new" && hasValue && value.ToCDouble(&suspendAt) &&
                   suspendAt >= 0 && suspendAt <= 1) {
            ++i;
        } else {
            return Usage();
        }
    }

    if (command == "new")
        return NewMachine(folder, drain, charge, suspendAt);
    if (command == "boot")
        return BootMachine(folder, benchmarkDir, boots, powerOn);
    if (command == "plug" || command == "unplug") {
        const bool plug = command == "plug";
        return ChangeBattery(folder, [plug](SimulatedBattery& battery) {
                   battery.SetPlugged(plug, SimulatedBattery::Now());
               }) ? 0 : kFailed;
    }
    return Usage();
}
