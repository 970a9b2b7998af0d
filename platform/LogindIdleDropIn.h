#pragma once
// The drop-in of logind's configuration that sets its idle action for a
// run: written by the benchmark itself when it runs as root, else by the
// privileged helper, which takes nothing of it from its caller but the
// number. Plain C++, for the helper.

#include <string>

namespace platform {

// Named to come after the drop-ins a distribution ships.
inline const char* const kLogindIdleDropIn = "/etc/systemd/logind.conf.d/90-tidewell-idle.conf";

// 0: no action after idling; else a suspend after that many seconds.
inline std::string LogindIdleDropIn(long seconds)
{
    if (seconds == 0)
        return "# Written by Tidewell 2014: no sleep after idling.\n[Login]\nIdleAction=ignore\n";
    return "# Written by Tidewell 2014: sleep after idling.\n[Login]\nIdleAction=suspend\nIdleActionSec=" +
           std::to_string(seconds) + "s\n";
}

}  // namespace platform
