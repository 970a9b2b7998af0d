#pragma once
// What the privileged helper does for each request, as root. Each writes a
// fixed file or starts a fixed program from an argument array with a clean
// environment; the only values taken from the request are the checked
// numbers and disk name (Request.h).

#include "privileged/Request.h"

#include <functional>
#include <string>

namespace privileged {

// Where the helper finds what it changes; tests point it at files of their
// own and watch what is written.
struct Machine {
    using Writer = std::function<bool(const std::string& path, const std::string& text, std::string& error)>;

    std::string dropCaches = "/proc/sys/vm/drop_caches";
    std::string wakeAlarm = "/sys/class/rtc/rtc0/wakealarm";
    std::string logindDropIn;  // platform::kLogindIdleDropIn
    std::string systemctl = "/usr/bin/systemctl";
    // The helper's notes (Record.h): root's alone, kept across restarts.
    std::string stateFolder = "/var/lib/tidewell";
    // How the kernel's files (page cache, wake alarm) are written.
    Writer write;

    Machine();
};

// Does the request (not kSetup or kRemove); what it changed goes to standard
// output, one line each; false with the reason in `error`. A request that
// changes the helper's notes waits for any other run that holds them
// (StateFolderLock.h).
bool Perform(const Request& request, const Machine& machine, std::string& error);

// Makes logind read its configuration again (SIGHUP).
bool ReloadLogind(const Machine& machine, std::string& error);

// The record of the folders the setup and the helper made (so that remove
// takes them away again, and only them).
inline const char* const kMadeFolders = "made-folders";

// Creates the folders of `path` that are missing (0755, root's), noting
// each in the record of made folders, and gives 0755 again to those noted
// there that an earlier run made narrower (never to what was put in the
// place of one); false with the reason. Called with the notes held
// (StateFolderLock.h).
bool MakeFolders(const std::string& path, const Machine& machine, std::string& error);

}  // namespace privileged
