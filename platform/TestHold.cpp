/*
 * The moments reached so far and the moments already held are shared across threads and guarded by
 * one mutex. HoldForTest decides under the lock whether to hold, then writes the file and stops
 * the process after the lock is released.
 */
#include "platform/TestHold.h"

#include "platform/AtomicFile.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

std::mutex mutex;
std::set<std::string> reached;
std::set<std::string> held;

// Whether the list names the moment, alone or as "<moment>@<after>" with
// <after> already reached; `everyTime` tells whether it is named with a "*"
// ("<moment>*", "<moment>*@<after>").
bool Named(const char* list, const std::string& moment, bool& everyTime)
{
    std::string names(list);
    size_t start = 0;
    // `<=` makes an empty last entry after a trailing comma still be looked at.
    while (start <= names.size()) {
        size_t end = names.find(',', start);
        if (end == std::string::npos)
            end = names.size();
        const std::string entry = names.substr(start, end - start);
        const size_t at = entry.find('@');
        std::string name = entry.substr(0, at);
        everyTime = !name.empty() && name.back() == '*';
        if (everyTime)
            name.pop_back();
        // For "script*@saved" the name becomes "script" with everyTime set, and it matches only
        // once "saved" is in `reached`.
        if (name == moment && (at == std::string::npos || reached.count(entry.substr(at + 1))))
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

void HoldForTest(const char* moment)
{
    const char* names = std::getenv("TIDEWELL_TEST_HOLD");
    const char* file = std::getenv("TIDEWELL_TEST_HOLD_FILE");
    if (!names || !file || !*file)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        bool everyTime = false;
        // insert succeeds only the first time, so a plain name holds once and a "*" name holds
        // every time.
        const bool hold = Named(names, moment, everyTime) && (held.insert(moment).second || everyTime);
        // Recorded after the check, so "x@x" does not hold at the first x, only at a later one.
        reached.insert(moment);
        if (!hold)
            return;
    }

    std::string text = std::string(moment) + " " + std::to_string(getpid()) + "\n";
    AtomicFile out(wxString::FromUTF8(file));
    // If the file cannot be written the process does not stop, so it is never stopped without its
    // pid having been written.
    if (!out.IsOpen() || !out.Write(text.data(), text.size()) || !out.Commit())
        return;
    raise(SIGSTOP);
}

}  // namespace platform
