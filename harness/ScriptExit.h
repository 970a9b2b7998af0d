#pragma once
// How the end of a workload script becomes the status of a run-scenario
// response, so that the controller's rules for script failures hold on Linux.
//
// The controller retries an error from the last checkpoint (after a screen
// capture) when its code, read as an unsigned number, is above 2999: the
// script codes 3000-3002 and every negative status. Near the end of the
// battery phase it holds back a status above 0x40000000, because a script
// that the shutting-down machine killed ends with such a code, and waits for
// the shutdown instead of failing the run. A Linux process ends with an 8-bit
// exit code or by a signal, so the action reads its end as:
//
//   exit code 0                      0          success
//   exit code n, 1..255              3100 + n   a script error: retried; the
//                                               response carries the last
//                                               ERROR record of the log
//   signal SIGTERM, SIGKILL, SIGHUP  0x40000000 + signal
//                                               how a machine or session going
//                                               down ends its processes: held
//                                               back near the battery's end,
//                                               otherwise an error, retried
//   any other signal s (SIGSEGV,     -s         the script crashed: "Script
//   SIGABRT, SIGBUS, ...)                       exited unexpectedly" (3002)
//                                               for a foreground script, the
//                                               negative status for a
//                                               background one; both retried
//
// 3100 + n keeps clear of 3001 ("Scenario exceeded timeout") and 3002, which
// a script's own exit code 1 or 2 must not be mistaken for.
//
// A script that a signal ended wrote no error record of its own, and its
// status alone (0x40000009) is no code the controller knows: the response's
// error text names the script and the signal, "Script Encode was ended by
// signal 9 (Killed)", so that the result says what happened.

#include "platform/ProcessRunner.h"

namespace scriptexit {

constexpr int kScriptErrorBase = 3100;
constexpr int kShutdownSignalBase = 0x40000000;

}  // namespace scriptexit

// The exit code of the table above.
int ScriptExitCode(const platform::ExitStatus& status);

// The error text of a script that a signal ended; empty for any other end
// (also one whose signal is unknown).
wxString ScriptSignalText(const wxString& scriptName, const platform::ExitStatus& status);
