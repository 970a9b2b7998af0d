#pragma once
// Runs the wxWidgets event loop inside a test until a condition holds.

#include <functional>

namespace testsupport {

// How long a test waits for something that must happen: only a bound for a
// hang, never a measure of speed, so it holds on a machine busy with other
// builds and test runs.
constexpr int kHangBoundMs = 120000;

// Dispatches pending, posted and timer events until `done` returns true or
// `timeoutMs` of real time have passed. Returns the last value of `done`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kHangBoundMs);

// Dispatches events for `ms` milliseconds of real time.
void PumpFor(int ms);

}  // namespace testsupport
