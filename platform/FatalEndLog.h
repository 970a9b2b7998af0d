#pragma once
// A last line in the application log when the program is ended by a signal
// (a crash, an abort, or a stop sent to it from outside), so that a run that
// vanishes says how. The line is written from the signal handler with
// async-signal-safe calls only (open, write, close on the log file named
// beforehand); the signal then takes its normal course.

namespace platform {

// Names the log file (copied; a path longer than the handler's buffer is
// cut off, and nothing is written; with the empty path nothing is written
// either, the signal only takes its course) and installs the handlers for SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGHUP, SIGINT and SIGQUIT.
// Called again, it only names the file anew.
void LogFatalSignalsTo(const char* path);

// The line the handler writes for `signal`, without its time stamp:
// "The program was ended by signal 11 (SIGSEGV)".
const char* FatalSignalText(int signal);

}  // namespace platform
