#pragma once
// The automatic update timers, paused for a run so that no update job draws
// power or restarts services during it. The helper works only on this fixed
// list; each timer it pauses is noted with how it was (enabled, active) in
// its record "paused-timers" before it is touched, so that "resume" (the
// settings program's restore) and "remove" put back exactly those.

#include "privileged/Operations.h"

#include <string>

namespace privileged {

inline const char* const kUpdateTimers[] = {"apt-daily.timer", "apt-daily-upgrade.timer", "fwupd-refresh.timer",
                                            "dnf-makecache.timer"};

// Stops and disables each timer of the list that is enabled or active.
// Prints "paused <timer>" for each, "not running <timer>" for one that is
// there but already paused; nothing for a timer the machine does not have.
bool PauseTimers(const Machine& machine, std::string& error);

// Enables and starts again (or only starts, as each was) every timer the
// helper paused; prints "resumed <timer>" for each. A timer that cannot be
// started stays noted for the next attempt, and the others are tried still;
// `error` names every one that failed. Both are called with the notes held
// (StateFolderLock.h).
bool ResumeTimers(const Machine& machine, std::string& error);

}  // namespace privileged
