// pwrtest: the connected-standby tool that the harness runs for the long
// pauses of a scenario, as "pwrtest /cs /p:<seconds>".
//
// Only the simulated notebook (TIDEWELL_SIMULATED_MACHINE) has a connected
// standby here: there the tool records the period in <machine>/standby.log
// ("enter,<time>,<seconds>" before, "leave,<time>,<seconds>" after) and waits
// the requested seconds, as the machine would stay in standby. On a real
// machine it refuses: suspending the machine is the power facility's job, not
// this tool's.
//
// Exit codes: 0 the standby period is over; 1 it could not be recorded;
// 2 bad command line; 3 no connected standby on this machine.

#include "helpers/ProgramSupport.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr int kDone = 0;
constexpr int kRecordFailed = 1;
constexpr int kUsage = 2;
constexpr int kUnsupported = 3;

// One week: far beyond any pause of a scenario.
constexpr long long kMaxSeconds = 7LL * 24 * 60 * 60;

int Usage(const char* problem)
{
    std::fprintf(stderr, "pwrtest: %s\nusage: pwrtest /cs /p:<seconds>\n", problem);
    return kUsage;
}

bool Record(const std::string& machine, const std::string& event, long long seconds)
{
    std::string error;
    const std::string line = event + "," + programs::UtcTimestamp() + "," + std::to_string(seconds);
    if (programs::AppendLine(machine + "/standby.log", line, error))
        return true;
    std::fprintf(stderr, "pwrtest: %s\n", error.c_str());
    return false;
}

void Wait(long long seconds)
{
    timespec rest{static_cast<time_t>(seconds), 0};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bool standby = false;
    long long seconds = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "/cs")
            standby = true;
        else if (arg.compare(0, 3, "/p:") == 0 && programs::ParseInteger(arg.substr(3), 1, kMaxSeconds, seconds))
            continue;
        else
            return Usage("unknown argument or bad period (whole seconds from 1 to 604800)");
    }
    if (!standby || seconds < 0)
        return Usage("both /cs and /p:<seconds> are needed");

    const std::string machine = programs::SimulatedMachineFolder();
    if (machine.empty()) {
        std::fprintf(stderr,
                     "pwrtest: connected standby is not available on this machine; it exists only on the "
                     "simulated notebook (TIDEWELL_SIMULATED_MACHINE)\n");
        return kUnsupported;
    }
    if (!Record(machine, "enter", seconds))
        return kRecordFailed;
    Wait(seconds);
    return Record(machine, "leave", seconds) ? kDone : kRecordFailed;
}
