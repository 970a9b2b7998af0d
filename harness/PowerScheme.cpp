/*
 * Keeps the three power time-outs in a fixed-order array and moves them to and from
 * platform::PowerSettings(). Get reads all three into values_. SetTimeout only stores a value and
 * marks it given, and Set then writes just the given ones and clears their marks, so each value
 * that is set is written once.
 */
#include "harness/PowerScheme.h"

#include <wx/log.h>

using platform::IdleTimeout;
using platform::SettingAccess;

// Unsupported and failed reads both answer 0; only the log level tells them apart.
long ReadTimeout(IdleTimeout timeout, const char* where)
{
    long seconds = 0;
    switch (platform::PowerSettings().Get(timeout, seconds)) {
    case SettingAccess::kDone:
        return seconds;
    case SettingAccess::kNotSupported:
        wxLogVerbose("%s: this machine has no %s time-out", where, platform::NameOf(timeout));
        break;
    case SettingAccess::kFailed:
        wxLogWarning("%s: could not read the %s time-out", where, platform::NameOf(timeout));
        break;
    }
    return 0;
}

bool WriteTimeout(IdleTimeout timeout, long seconds, const char* where)
{
    switch (platform::PowerSettings().Set(timeout, seconds)) {
    case SettingAccess::kDone:
        wxLogVerbose("%s: the %s time-out is now %ld seconds", where, platform::NameOf(timeout), seconds);
        return true;
    case SettingAccess::kNotSupported:
        wxLogVerbose("%s: this machine has no %s time-out; nothing was set", where, platform::NameOf(timeout));
        break;
    case SettingAccess::kFailed:
        wxLogWarning("%s: could not set the %s time-out to %ld seconds", where, platform::NameOf(timeout), seconds);
        break;
    }
    return false;
}

// The order here fixes each time-out's index in values_: sleep 0, monitor 1, disk 2.
const IdleTimeout PowerScheme::kTimeouts[3] = {IdleTimeout::kSleep, IdleTimeout::kMonitor, IdleTimeout::kDisk};

int PowerScheme::IndexOf(IdleTimeout timeout)
{
    for (int i = 0; i < 3; ++i)
        if (kTimeouts[i] == timeout)
            return i;
    return -1;
}

long PowerScheme::Timeout(IdleTimeout timeout) const
{
    const int index = IndexOf(timeout);
    // A time-out outside the scheme, where IndexOf gives -1, reads as 0 instead of indexing the
    // array.
    return index < 0 ? 0 : values_[index].seconds;
}

void PowerScheme::SetTimeout(IdleTimeout timeout, long seconds)
{
    const int index = IndexOf(timeout);
    if (index < 0) {
        wxLogError("%s: the %s time-out is not part of the power scheme", "PowerScheme::SetTimeout",
                   platform::NameOf(timeout));
        return;
    }
    values_[index].seconds = seconds;
    values_[index].given = true;
}

void PowerScheme::Get()
{
    // The given marks are left as they are, so a value set before Get is replaced by the read one,
    // which the next Set then writes.
    for (size_t i = 0; i < 3; ++i)
        values_[i].seconds = ReadTimeout(kTimeouts[i], "PowerScheme::Get");
}

void PowerScheme::Set()
{
    for (size_t i = 0; i < 3; ++i) {
        if (!values_[i].given)
            continue;
        // The mark is cleared before writing, so a failed write is not retried by a later Set
        // unless the value is set again.
        values_[i].given = false;
        WriteTimeout(kTimeouts[i], values_[i].seconds, "PowerScheme::Set");
    }
}
