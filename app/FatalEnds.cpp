/*
 * Routes the program's abnormal ends into the log. Watch installs a fatal-signal logger and a
 * terminate handler; both that handler and LogUnhandledException describe the current exception
 * and write the buffered log out to its file.
 */
#include "app/FatalEnds.h"

#include "core/BufferLog.h"
#include "platform/FatalEndLog.h"

#include <wx/log.h>

#include <csignal>
#include <cstdlib>
#include <exception>

namespace fatalends {

namespace {

wxString CurrentExceptionText()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return "no exception";
    try {
        // Rethrown only to learn its type, so that a std::exception can contribute its message.
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return wxString::Format("an exception: %s", wxString::FromUTF8(e.what()));
    } catch (...) {
        return "an exception of an unknown type";
    }
}

void FlushLog()
{
    // Writes out only when the active log target is a BufferLog; with any other target nothing is
    // flushed.
    if (auto* log = dynamic_cast<BufferLog*>(wxLog::GetActiveTarget()))
        log->FlushToFile();
}

[[noreturn]] void OnTerminate()
{
    wxLogError("%s: the program ends abnormally (std::terminate) with %s", "StandAloneApp::OnTerminate",
               CurrentExceptionText());
    FlushLog();
    // Said once: the abort that follows needs no line of its own.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

}  // namespace

void Watch(const wxString& logPath)
{
    platform::LogFatalSignalsTo(logPath.fn_str());
    std::set_terminate(OnTerminate);
}

void LogUnhandledException(const char* where)
{
    wxLogError("%s: the program ends on %s that nothing handled", where, CurrentExceptionText());
    FlushLog();
}

}  // namespace fatalends
