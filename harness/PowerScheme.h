#pragma once
// The machine's power time-outs on external power, in seconds, 0 meaning
// never: how long it idles before it sleeps, before the display is turned off
// and before the disks spin down. They are read and written together through
// platform::PowerSettings(), which keeps each where the machine governs it.
// A value set through a setter is the only one Set writes, so a time-out that
// could not be read is never written back as 0 ("never").

#include "platform/MachineSettings.h"

class PowerScheme {
public:
    PowerScheme() = default;

    // Sets the three values to 0, then reads each one the machine has; one
    // that cannot be read stays 0 (logged).
    void Get();
    // Writes the values given through a setter since the last Set; a failure
    // is logged and the next value follows.
    void Set();

    long GetSleepTimeout() const { return Timeout(platform::IdleTimeout::kSleep); }
    long GetMonitorTimeout() const { return Timeout(platform::IdleTimeout::kMonitor); }
    long GetDiskTimeout() const { return Timeout(platform::IdleTimeout::kDisk); }
    void SetSleepTimeout(long seconds) { SetTimeout(platform::IdleTimeout::kSleep, seconds); }
    void SetMonitorTimeout(long seconds) { SetTimeout(platform::IdleTimeout::kMonitor, seconds); }
    void SetDiskTimeout(long seconds) { SetTimeout(platform::IdleTimeout::kDisk, seconds); }

    // The same by the time-out's name; the screen saver's is not part of the
    // scheme.
    long Timeout(platform::IdleTimeout timeout) const;
    void SetTimeout(platform::IdleTimeout timeout, long seconds);

private:
    struct Value {
        long seconds = 0;
        bool given = false;
    };
    // The place of a time-out in the scheme; -1 for the screen saver's.
    static int IndexOf(platform::IdleTimeout timeout);

    static const platform::IdleTimeout kTimeouts[3];
    Value values_[3];
};

// One time-out read or written through platform::PowerSettings(), with a log
// line (first argument `where`) when the machine has no such time-out or it
// failed. ReadTimeout answers 0 then; WriteTimeout answers whether the value
// is set.
long ReadTimeout(platform::IdleTimeout timeout, const char* where);
bool WriteTimeout(platform::IdleTimeout timeout, long seconds, const char* where);
