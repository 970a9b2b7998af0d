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
// made go when nothing else is in them (each stays noted until it is gone;
// one gone already, or with something else in its place, is only
// forgotten). It believes no note of a state folder that is no longer safe
// (SafeFolders.h), touches nothing else, and prints a line for each thing
// it did.

#include "privileged/Setup.h"

#include <string>

namespace privileged {

// What of the setup a removal leaves, for its last line.
struct Leftovers {
    // The folders it made that stay because other files are in them: still
    // noted, they go at a later remove once they are empty.
    std::string kept;
    // Whether it found no notes at all (its state folder gone, or never
    // made): it cannot tell which folders the setup made, nor what the
    // helper changed.
    bool unnoted = false;
    // Then: the folders on the way to the helper's copy that are still
    // there, which the setup may have made.
    std::string inPlace;
};

// False with the reason in `error` when something could not be taken away
// (what could, was); `left` says what stays.
bool RemoveSetup(const SetupPaths& paths, const Machine& machine, Leftovers& left, std::string& error);

}  // namespace privileged
