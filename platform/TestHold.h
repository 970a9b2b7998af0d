#pragma once
// Holding a program at a named moment of its work, for the whole-run tests
// that must catch it exactly there (to kill it as a crash or a dead battery
// would) instead of racing it by polling for files.
//
// Inert unless the environment names the moment: with
//   TIDEWELL_TEST_HOLD=<moment>[,<moment>...]
//   TIDEWELL_TEST_HOLD_FILE=<file>
// the program, on reaching one of the named moments, writes "<moment> <pid>"
// to the file (atomically: the file appears whole or not at all) and stops
// itself with SIGSTOP. The test then kills it (SIGKILL reaches a stopped
// process) or lets it go on with SIGCONT. Each moment holds at most once per
// process, so a test can let the program pass it. A moment named as
// "<moment>@<after>" holds only once the program has passed <after>, so that
// a test can catch a moment that repeats (a script started) in the part of
// the work that another moment begins (the battery readings saved). A moment
// named with a "*" ("<moment>*", "<moment>*@<after>") holds each time it is
// reached, so that a test can let the program go on to the next time when
// this one did not show what it waits for (a script that ended at once).

namespace platform {

void HoldForTest(const char* moment);

}  // namespace platform
