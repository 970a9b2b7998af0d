#pragma once
// The display helpers around idle periods: HoldBright keeps the display from
// dimming, AllowFade lets it dim again (installation programs in
// %BENCHMARK_DIR%/Scripts/ScriptCommon). Failures only set the action's
// status and error text (1028, 1029), which later steps may replace; the
// caller goes on either way.

class Action;

// Starts HoldBright and does not wait for it; HoldBright keeps running (and
// is not tracked) until AllowFade releases it. False when it cannot be started.
bool StartHoldBright(Action& action);

// Runs AllowFade to its end. It does not run events meanwhile, so no halt or
// completion can reach the action in the middle of the call; AllowFade
// returns within about 10 seconds and is killed after 15. False when it
// could not be run or did not end with exit code 0.
bool RunAllowFade(Action& action);
