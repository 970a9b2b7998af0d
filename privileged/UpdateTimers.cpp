/*
 * Pauses and restores the automatic update timers through systemctl, keeping each paused timer's
 * earlier state in the paused-timers record. PauseTimers writes the note before disabling a timer.
 * ResumeTimers drops a note only once its timer runs again, so a note outlives any step that
 * failed. Resume works from the record, not the list, and forgets names the list does not hold.
 */
#include "privileged/UpdateTimers.h"

#include "privileged/Record.h"
#include "privileged/System.h"

#include <cstdio>

namespace privileged {

namespace {

const char* const kPausedTimers = "paused-timers";

bool IsListed(const std::string& timer)
{
    for (const char* listed : kUpdateTimers)
        if (timer == listed)
            return true;
    return false;
}

// systemctl never asks for a password here: the helper runs as root, and
// --no-ask-password makes sure nothing waits for one if that ever changed.
int Systemctl(const Machine& machine, std::vector<std::string> arguments, std::string* output, std::string& error)
{
    // systemctl's path goes first and --no-ask-password second, ahead of the caller's arguments. A
    // positive exit code replaces the error text; -1 keeps RunProgramFor's reason.
    arguments.insert(arguments.begin(), {machine.systemctl, "--no-ask-password"});
    const int code = RunProgramFor(arguments, output, error);
    if (code > 0)
        error = "systemctl ended with " + std::to_string(code);
    return code;
}

}  // namespace

bool PauseTimers(const Machine& machine, std::string& error)
{
    const Record paused(machine.stateFolder, kPausedTimers);
    for (const char* timer : kUpdateTimers) {
        std::string loadState;
        if (Systemctl(machine, {"show", "--property=LoadState", "--value", timer}, &loadState, error) != 0) {
            error = "cannot ask systemd about " + std::string(timer) + ": " + error;
            return false;
        }
        // Only the first six characters are compared, so trailing output such as a line break does
        // not matter. Any other load state is skipped without a line.
        if (loadState.compare(0, 6, "loaded") != 0)
            continue;
        std::string state;
        if (Systemctl(machine, {"--quiet", "is-enabled", timer}, nullptr, error) == 0)
            state = "enabled";
        if (Systemctl(machine, {"--quiet", "is-active", timer}, nullptr, error) == 0)
            state += state.empty() ? "active" : ",active";
        if (state.empty()) {
            std::printf("not running %s\n", timer);
            std::fflush(stdout);
            continue;
        }
        // Noted first: a pause cut short still gets put back.
        if (!paused.Add(timer, state, error) ||
            Systemctl(machine, {"--quiet", "disable", "--now", timer}, nullptr, error) != 0) {
            error = std::string(timer) + " cannot be paused: " + error;
            return false;
        }
        std::printf("paused %s\n", timer);
        std::fflush(stdout);
    }
    return true;
}

bool ResumeTimers(const Machine& machine, std::string& error)
{
    const Record paused(machine.stateFolder, kPausedTimers);
    RecordEntries entries;
    if (!paused.Read(entries, error)) {
        error = "the timers it paused cannot be started again: " + error;
        return false;
    }
    std::string failures;
    // Failures are joined with "; " instead of ending the loop, so one timer that fails does not
    // keep the rest from being tried.
    const auto failed = [&failures](const std::string& why) { failures += (failures.empty() ? "" : "; ") + why; };
    for (const auto& entry : entries) {
        const std::string& timer = entry.first;
        std::string why;
        if (!IsListed(timer)) {
            // Not one the helper would have paused: only forgotten.
            paused.Drop(timer, why);
            continue;
        }
        // Only a note beginning with "enabled" is enabled again with --now; a note of "active"
        // alone is only started, so the timer stays disabled as it was.
        const bool enable = entry.second.compare(0, 7, "enabled") == 0;
        const int code = enable ? Systemctl(machine, {"--quiet", "enable", "--now", timer}, nullptr, why)
                                : Systemctl(machine, {"--quiet", "start", timer}, nullptr, why);
        if (code != 0) {
            failed(timer + " cannot be started again: " + why);
            continue;
        }
        std::printf("resumed %s\n", timer.c_str());
        std::fflush(stdout);
        // Still noted, it is started again at the next attempt, which does no harm.
        if (!paused.Drop(timer, why))
            failed(timer + " runs again, but its note stays: " + why);
    }
    if (failures.empty())
        return true;
    error = failures;
    return false;
}

}  // namespace privileged
