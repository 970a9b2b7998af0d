#pragma once
// The factor of every wait that a scenario or a request prescribes: the idle
// pauses between scripts, the idle part (300 s) before connected standby, and
// the pre- and post-idle of the idle tasks.
//
// It is 1 in every program and cannot be changed from outside (a run with
// shortened pauses would measure something else). Only tests call
// SetTimeScale, to run those waits in a fraction of their time. The scenario
// time-out has its own multiplier (BENCHMARK_TIMEOUT_MULT), and connected
// standby lasts the real seconds the pause leaves for it.

double TimeScale();
// A factor that is not positive and finite restores 1.
void SetTimeScale(double scale);
// Milliseconds times the factor, truncated toward zero.
long long ScaledMilliseconds(double milliseconds);
