#pragma once
// The real-time clock's wake alarm of the sleep action. The kernel holds one
// alarm for every program; the helper notes the one it set, as the kernel
// gives it back, in its record "wake-alarm", so that "remove" clears that
// one and never an alarm another program set since.

#include "privileged/Operations.h"

#include <string>

namespace privileged {

// Sets the alarm `seconds` from now and notes it; false with the reason.
bool SetWakeAlarm(long seconds, const Machine& machine, std::string& error);

// Clears the alarm, whoever set it (the run's own clearing after a wake-up).
bool ClearWakeAlarm(const Machine& machine, std::string& error);

// The removal's clearing: clears the pending alarm only when it is the one
// the helper noted. `said` tells what it did or left (empty when no alarm
// is pending); false with the reason when clearing failed.
bool ClearOwnWakeAlarm(const Machine& machine, std::string& said, std::string& error);

}  // namespace privileged
