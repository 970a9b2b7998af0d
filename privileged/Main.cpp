// tidewell-privileged: the few steps of a benchmark run that only root may
// take (see Request.h), started through pkexec once the one-time setup
// (Setup.h) has been run. Exit codes: 0 done, 1 failed, 2 refused request,
// 3 not started as root. What it did is a line each on standard output, and
// so is the reason of a failure or refusal, which the caller logs.
#include "privileged/Operations.h"
#include "privileged/Remove.h"
#include "privileged/Request.h"
#include "privileged/Setup.h"
#include "privileged/Start.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Do(const privileged::Request& request, std::string& error)
{
    const privileged::Machine machine;
    switch (request.operation) {
    case privileged::Operation::kSetup:
        if (!privileged::InstallSetup(privileged::SetupPaths(), machine, "/proc/self/exe", error))
            return false;
        std::printf("tidewell-privileged: set up; members of the administrators' group in an active local session "
                    "may now use it without a password\n");
        return true;
    case privileged::Operation::kRemove: {
        privileged::Leftovers left;
        if (!privileged::RemoveSetup(privileged::SetupPaths(), machine, left, error))
            return false;
        if (left.unnoted && left.inPlace.empty())
            std::printf("tidewell-privileged: removed what it found, but it found no notes in %s, so it cannot tell "
                        "what the helper changed; nothing the setup installs is in place\n",
                        machine.stateFolder.c_str());
        else if (left.unnoted)
            std::printf("tidewell-privileged: removed what it found, but it found no notes in %s, so it cannot tell "
                        "what the setup made or the helper changed; still in place: %s\n",
                        machine.stateFolder.c_str(), left.inPlace.c_str());
        else if (left.kept.empty())
            std::printf("tidewell-privileged: removed; nothing of the setup or of the helper is left\n");
        else
            std::printf("tidewell-privileged: removed all but folders it made that hold other files (kept, and "
                        "noted for a remove once they are empty): %s\n",
                        left.kept.c_str());
        return true;
    }
    default:
        return privileged::Perform(request, machine, error);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // sudo and pkexec hand on the caller's umask: an owner's 077 would make
    // the folders of the helper's copy root's alone, where pkexec cannot
    // start it, and would reach logind's drop-in folder and what systemctl
    // and hdparm make.
    umask(022);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    privileged::Request request;
    std::string error;
    if (!privileged::ParseRequest(arguments, request, error)) {
        std::printf("tidewell-privileged: refused: %s\n", error.c_str());
        return privileged::kExitRefused;
    }
    int code = 0;
    const std::string refusal =
        privileged::RefusalToStart(request.operation, geteuid(), std::getenv("PKEXEC_UID") != nullptr, code);
    if (!refusal.empty()) {
        std::printf("tidewell-privileged: %s\n", refusal.c_str());
        return code;
    }
    if (!Do(request, error)) {
        std::printf("tidewell-privileged: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
