#include "privileged/WakeAlarm.h"

#include "privileged/Record.h"
#include "privileged/System.h"

namespace privileged {

namespace {

const char* const kWakeAlarm = "wake-alarm";
const char* const kSet = "set";
// The kernel gives the alarm as one short line, in a file that reads as at
// most a page (up to 64 KiB on some machines).
const size_t kAlarmLimit = 64 * 1024;

// The pending alarm as the kernel gives it (seconds since 1970); empty when
// none is set or it cannot be read.
std::string Pending(const Machine& machine)
{
    std::string alarm;
    std::string ignored;
    if (!ReadFile(machine.wakeAlarm, kAlarmLimit, alarm, ignored))
        return std::string();
    const size_t end = alarm.find_last_not_of(" \n");
    alarm.erase(end == std::string::npos ? 0 : end + 1);
    return alarm.find_first_of("0123456789") == std::string::npos ? std::string() : alarm;
}

}  // namespace

bool SetWakeAlarm(long seconds, const Machine& machine, std::string& error)
{
    // An alarm still set must be cleared before a new one is accepted.
    if (!machine.write(machine.wakeAlarm, "0", error) ||
        !machine.write(machine.wakeAlarm, "+" + std::to_string(seconds), error))
        return false;
    const std::string set = Pending(machine);
    std::string why;
    if (!set.empty() && Record(machine.stateFolder, kWakeAlarm).Set(kSet, set, why))
        return true;
    // An alarm the helper cannot tell as its own is not left behind.
    error = set.empty() ? "the wake alarm cannot be read back from " + machine.wakeAlarm
                        : "the wake alarm cannot be noted: " + why;
    if (!machine.write(machine.wakeAlarm, "0", why))
        error += "; it stays set, as it cannot be cleared either: " + why;
    return false;
}

bool ClearWakeAlarm(const Machine& machine, std::string& error)
{
    return machine.write(machine.wakeAlarm, "0", error) && Record(machine.stateFolder, kWakeAlarm).Drop(kSet, error);
}

bool ClearOwnWakeAlarm(const Machine& machine, std::string& said, std::string& error)
{
    const Record noted(machine.stateFolder, kWakeAlarm);
    said.clear();
    std::string own;
    if (!noted.Value(kSet, own, error)) {
        // Without its note the helper cannot tell its alarm from another's.
        error = "the wake alarm is left as it is: " + error;
        return false;
    }
    const std::string pending = Pending(machine);
    if (!pending.empty() && pending == own) {
        if (!machine.write(machine.wakeAlarm, "0", error)) {
            error = "the wake alarm it set cannot be cleared: " + error;
            return false;  // still noted, for the next attempt
        }
        said = "cleared the wake alarm it had set";
    } else if (!pending.empty()) {
        said = "kept the pending wake alarm: another program set it";
    }
    return noted.Drop(kSet, error);
}

}  // namespace privileged
