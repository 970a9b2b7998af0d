#include "privileged/WakeAlarm.h"

#include "privileged/Record.h"
#include "privileged/System.h"

namespace privileged {

namespace {

const char* const kWakeAlarm = "wake-alarm";
const char* const kSet = "set";

// The pending alarm as the kernel gives it (seconds since 1970); empty when
// none is set or it cannot be read.
std::string Pending(const Machine& machine)
{
    std::string alarm;
    std::string ignored;
    if (!ReadFile(machine.wakeAlarm, alarm, ignored))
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
    std::string ignored;
    machine.write(machine.wakeAlarm, "0", ignored);
    return false;
}

bool ClearWakeAlarm(const Machine& machine, std::string& error)
{
    return machine.write(machine.wakeAlarm, "0", error) && Record(machine.stateFolder, kWakeAlarm).Drop(kSet, error);
}

bool ClearOwnWakeAlarm(const Machine& machine, std::string& said, std::string& error)
{
    const Record noted(machine.stateFolder, kWakeAlarm);
    const std::string pending = Pending(machine);
    said.clear();
    if (!pending.empty() && pending == noted.Value(kSet)) {
        if (!machine.write(machine.wakeAlarm, "0", error))
            return false;  // still noted, for the next attempt
        said = "cleared the wake alarm it had set";
    } else if (!pending.empty()) {
        said = "kept the pending wake alarm: another program set it";
    }
    return noted.Drop(kSet, error);
}

}  // namespace privileged
