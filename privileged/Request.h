#pragma once
// The requests the privileged helper takes, and the checks of their
// arguments. The helper runs as root on the word of whoever may start it,
// so it does a fixed set of things, each with arguments of a fixed form and
// range; anything else is refused before anything is done.
//
//   drop-caches                 write back dirty pages, then drop the page cache
//   wake-alarm set <seconds>    the RTC wakes the machine that many seconds from now (1..2592000)
//   wake-alarm clear            no RTC wake-up
//   disk-standby <code> <disk>  hdparm -S <code> /dev/<disk>; code 0..255, disk a whole
//                               disk of /sys/block named sd<letters> or hd<letters>
//   logind-idle <seconds>       logind's idle action: 0 none, else suspend after that
//                               many seconds (1..31536000); logind reads it again
//   update-timers pause         stop and disable the automatic update timers (a fixed
//                               list, see UpdateTimers.h), remembering how each was
//   update-timers resume        put back every timer the helper paused
//   set-clock <seconds>         set the system clock to that many seconds since 1970
//                               (UTC), from 2014-01-01 to 2100-01-01
//   setup                       the one-time setup (see Setup.h), run with sudo
//   remove                      undo the setup and everything the helper left (Remove.h),
//                               run with sudo

#include <string>
#include <vector>

namespace privileged {

enum class Operation {
    kDropCaches,
    kSetWakeAlarm,
    kClearWakeAlarm,
    kDiskStandby,
    kLogindIdle,
    kPauseTimers,
    kResumeTimers,
    kSetClock,
    kSetup,
    kRemove,
};

struct Request {
    Operation operation = Operation::kDropCaches;
    long number = 0;   // seconds, a time, or the standby code
    std::string disk;  // "sda"
};

// The request of the arguments after the program's name; false with the
// reason in `error` when they are not one of the forms above.
bool ParseRequest(const std::vector<std::string>& arguments, Request& request, std::string& error);

}  // namespace privileged
