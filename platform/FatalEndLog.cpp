#include "platform/FatalEndLog.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Written by LogFatalSignalsTo before the handlers can run; read only by them.
char logPath[4096];
volatile sig_atomic_t pathSet = 0;

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Appends `count` digits of `value` (zero-padded) to `out`.
char* PutNumber(char* out, long long value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + count;
}

// "YYYY-MM-DD HH:MM:SS" in UTC from the seconds since 1970, computed by hand
// (the C library's time conversions are not safe in a signal handler).
char* PutUtcStamp(char* out, long long seconds)
{
    long long days = seconds / 86400;
    const long long rest = seconds % 86400;
    // Days since 1970-01-01 to a civil date (proleptic Gregorian).
    days += 719468;
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    out = PutNumber(out, year, 4);
    *out++ = '-';
    out = PutNumber(out, month, 2);
    *out++ = '-';
    out = PutNumber(out, day, 2);
    *out++ = ' ';
    out = PutNumber(out, rest / 3600, 2);
    *out++ = ':';
    out = PutNumber(out, rest / 60 % 60, 2);
    *out++ = ':';
    return PutNumber(out, rest % 60, 2);
}

char* PutText(char* out, const char* text)
{
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

void OnFatalSignal(int signal)
{
    const int savedErrno = errno;
    if (pathSet) {
        char line[256];
        char* end = PutUtcStamp(line, static_cast<long long>(std::time(nullptr)));
        end = PutText(end, " UTC: ");
        end = PutText(end, FatalSignalText(signal));
        end = PutText(end, "\r\n");
        const int fd = ::open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) {
            (void)!::write(fd, line, static_cast<size_t>(end - line));
            ::close(fd);
        }
    }
    errno = savedErrno;
    // The handler was reset as it ran (SA_RESETHAND): the signal, sent
    // again, ends the program as it would have without us.
    ::raise(signal);
}

}  // namespace

const char* FatalSignalText(int signal)
{
    switch (signal) {
    case SIGSEGV: return "The program was ended by signal 11 (SIGSEGV)";
    case SIGBUS: return "The program was ended by signal 7 (SIGBUS)";
    case SIGFPE: return "The program was ended by signal 8 (SIGFPE)";
    case SIGILL: return "The program was ended by signal 4 (SIGILL)";
    case SIGABRT: return "The program was ended by signal 6 (SIGABRT)";
    case SIGTERM: return "The program was ended by signal 15 (SIGTERM)";
    case SIGHUP: return "The program was ended by signal 1 (SIGHUP)";
    case SIGINT: return "The program was ended by signal 2 (SIGINT)";
    case SIGQUIT: return "The program was ended by signal 3 (SIGQUIT)";
    default: return "The program was ended by a signal";
    }
}

void LogFatalSignalsTo(const char* path)
{
    pathSet = 0;
    const size_t length = std::strlen(path);
    if (length >= sizeof logPath)
        return;
    std::memcpy(logPath, path, length + 1);
    pathSet = length > 0 ? 1 : 0;
    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

}  // namespace platform
