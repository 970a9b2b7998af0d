#pragma once
// Makes every abnormal end of the runner leave its reason in the application
// log: a fatal signal (platform::LogFatalSignalsTo), std::terminate (an
// exception nobody caught, a noexcept broken) and an exception that escaped
// the event loop. Without this a run could vanish with nothing in its log.

#include <wx/string.h>

namespace fatalends {

// Installs the handlers; the log is the application log at `logPath`, or
// none (the empty path: a start without a run writes no log).
void Watch(const wxString& logPath);

// Logs the exception being handled (call it inside a catch, or where
// std::current_exception is set) as the reason the program ends, and writes
// the log out to its file.
void LogUnhandledException(const char* where);

}  // namespace fatalends
