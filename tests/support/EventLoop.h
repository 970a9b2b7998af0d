#pragma once
// Runs the wxWidgets event loop inside a test until a condition holds.

#include <functional>

namespace testsupport {

// Dispatches pending, posted and timer events until `done` returns true or
// `timeoutMs` of real time have passed. Returns the last value of `done`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Dispatches events for `ms` milliseconds of real time.
void PumpFor(int ms);

}  // namespace testsupport
