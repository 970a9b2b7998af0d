/*
 * Turns the helper's argument list into one Request. The first word and the exact argument count
 * pick the operation, and each numeric or disk argument must pass ParseNumber or IsDiskName. The
 * result is built in a local copy and given to `request` only on success. A refusal therefore
 * leaves the caller's Request as it was, with the reason in `error`.
 */
#include "privileged/Request.h"

#include <cerrno>
#include <cstdlib>

namespace privileged {

namespace {

// A decimal number of at most ten digits within [low, high]; no sign, no
// spaces, no leading zeros that could be read as another base.
bool ParseNumber(const std::string& text, long low, long high, long& value)
{
    // For example, "0" passes, while "07", "" and "12345678901" fail here. "+5" and " 5" fail in
    // the digit loop below, although strtol alone would accept them.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // errno is cleared first so that an ERANGE from this strtol can be told apart from one left by
    // an earlier call.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

// "sda", "sdab", "hdc": the whole ATA or SCSI disks hdparm can send to
// standby. Partitions, paths and other devices are refused.
bool IsDiskName(const std::string& name)
{
    // Accepts three to five characters: "sd" or "hd" followed by one to three lowercase letters.
    // For example, "sdab" passes, while "sda1", "sd" and "/dev/sda" fail.
    if (name.size() < 3 || name.size() > 5 || (name.compare(0, 2, "sd") != 0 && name.compare(0, 2, "hd") != 0))
        return false;
    for (size_t i = 2; i < name.size(); ++i)
        if (name[i] < 'a' || name[i] > 'z')
            return false;
    return true;
}

}  // namespace

bool ParseRequest(const std::vector<std::string>& arguments, Request& request, std::string& error)
{
    const size_t count = arguments.size();
    // An empty argument list gives an empty name, which matches no form and falls through to the
    // unknown-request error.
    const std::string name = count > 0 ? arguments[0] : std::string();
    Request parsed;
    // Each form also fixes the argument count, so extra words are refused rather than ignored.
    if (name == "drop-caches" && count == 1) {
        parsed.operation = Operation::kDropCaches;
    } else if (name == "wake-alarm" && count == 2 && arguments[1] == "clear") {
        parsed.operation = Operation::kClearWakeAlarm;
    } else if (name == "wake-alarm" && count == 3 && arguments[1] == "set") {
        parsed.operation = Operation::kSetWakeAlarm;
        if (!ParseNumber(arguments[2], 1, 2592000, parsed.number)) {
            error = "the wake alarm's seconds must be a whole number from 1 to 2592000";
            return false;
        }
    } else if (name == "disk-standby" && count == 3) {
        parsed.operation = Operation::kDiskStandby;
        if (!ParseNumber(arguments[1], 0, 255, parsed.number)) {
            error = "the standby code must be a whole number from 0 to 255";
            return false;
        }
        if (!IsDiskName(arguments[2])) {
            error = "the disk must be the name of a whole disk, such as sda";
            return false;
        }
        parsed.disk = arguments[2];
    } else if (name == "logind-idle" && count == 2) {
        parsed.operation = Operation::kLogindIdle;
        if (!ParseNumber(arguments[1], 0, 31536000, parsed.number)) {
            error = "the idle time-out must be a whole number of seconds from 0 to 31536000";
            return false;
        }
    } else if (name == "update-timers" && count == 2 && arguments[1] == "pause") {
        parsed.operation = Operation::kPauseTimers;
    } else if (name == "update-timers" && count == 2 && arguments[1] == "resume") {
        parsed.operation = Operation::kResumeTimers;
    } else if (name == "set-clock" && count == 2) {
        parsed.operation = Operation::kSetClock;
        // 2014-01-01 to 2100-01-01: a clock set outside would be a mistake.
        if (!ParseNumber(arguments[1], 1388534400L, 4102444800L, parsed.number)) {
            error = "the time must be whole seconds since 1970 (UTC), from 2014-01-01 to 2100-01-01";
            return false;
        }
    } else if (name == "setup" && count == 1) {
        parsed.operation = Operation::kSetup;
    } else if (name == "remove" && count == 1) {
        parsed.operation = Operation::kRemove;
    } else {
        error = "unknown request; the helper takes: drop-caches, wake-alarm set <seconds>, wake-alarm clear, "
                "disk-standby <code> <disk>, logind-idle <seconds>, update-timers pause, update-timers resume, "
                "set-clock <seconds since 1970>, setup, remove";
        return false;
    }
    request = parsed;
    return true;
}

}  // namespace privileged
