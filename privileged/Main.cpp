// tidewell-privileged: the few steps of a benchmark run that only root may
// take (see Request.h), started through pkexec once the one-time setup
// (Setup.h) has been run. Exit codes: 0 done, 1 failed, 2 refused request,
// 3 not started as root. The reason of a failure or refusal is one line on
// standard output, which the caller logs.
#include "privileged/Operations.h"
#include "privileged/Request.h"
#include "privileged/Setup.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    privileged::Request request;
    std::string error;
    if (!privileged::ParseRequest(arguments, request, error)) {
        std::fprintf(stdout, "tidewell-privileged: refused: %s\n", error.c_str());
        return 2;
    }
    if (geteuid() != 0) {
        std::fprintf(stdout, "tidewell-privileged: must run as root (through pkexec, or with sudo for the setup)\n");
        return 3;
    }
    // The setup copies this program where pkexec starts it as root: it is
    // the administrator's own step, never one a polkit grant allows.
    if (request.operation == privileged::Operation::kSetup && std::getenv("PKEXEC_UID") != nullptr) {
        std::fprintf(stdout, "tidewell-privileged: refused: the setup is run with sudo, not through pkexec\n");
        return 2;
    }
    const bool done = request.operation == privileged::Operation::kSetup
                          ? privileged::InstallSetup(privileged::SetupPaths(), "/proc/self/exe", error)
                          : privileged::Perform(request, error);
    if (!done) {
        std::fprintf(stdout, "tidewell-privileged: %s\n", error.c_str());
        return 1;
    }
    if (request.operation == privileged::Operation::kSetup)
        std::printf("tidewell-privileged: set up; members of the administrators' group in an active local session "
                    "may now use it without a password\n");
    return 0;
}
