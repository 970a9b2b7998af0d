#pragma once
// The way back from the setup, run once with sudo:
//
//   sudo "<installation>/bin/tidewell-privileged" remove
//
// takes away what the setup installed (the helper's copy, the polkit action
// and rule) and what the helper left behind: the update timers it paused
// are started again as they were, logind's idle drop-in goes (and logind
// reads its configuration again), the wake alarm it set is cleared (one
// another program set since stays), and the folders the setup or the helper
// made go when nothing else is in them (each stays noted until it is gone).
// It touches nothing else, and prints a line for each thing it did.

#include "privileged/Setup.h"

#include <string>

namespace privileged {

// False with the reason in `error` when something could not be taken away
// (what could, was). `kept` names the folders it made that stay because
// other files are in them (empty when none): still noted, they go at a
// later remove once they are empty.
bool RemoveSetup(const SetupPaths& paths, const Machine& machine, std::string& kept, std::string& error);

}  // namespace privileged
