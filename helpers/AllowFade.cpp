// AllowFade: lets the display dim again by ending the hold of HoldBright. It
// asks the holding process (named in the hold lock, see Dimming.h) to let go
// and returns once the hold lock is free.
//
// Exit codes: 0 the display is free (released now, or not held at all);
// 1 the holder did not let go within 10 seconds, or the hold could not be
// looked at; 2 bad command line.

#include "helpers/Dimming.h"
#include "helpers/ProgramSupport.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::chrono::seconds kReleaseWait(10);
constexpr std::chrono::milliseconds kPoll(20);

// The name the kernel gives a running HoldBright.
bool IsHoldBright(pid_t pid)
{
    const std::string comm = "/proc/" + std::to_string(pid) + "/comm";
    programs::UniqueFd fd(open(comm.c_str(), O_RDONLY | O_CLOEXEC));
    char name[32] = {};
    return fd.IsOpen() && read(fd.Get(), name, sizeof name - 1) > 0 && std::string(name) == "HoldBright\n";
}

// The holder writes its id only after it has the lock, so an empty or partial
// file, or the id of a process that is no HoldBright (a holder just starting
// over an id left behind), means: ask again shortly.
bool ReadHolder(int fd, pid_t& holder)
{
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return false;
    std::string id(text, static_cast<size_t>(n));
    if (id.back() != '\n')
        return false;
    id.pop_back();
    long long value = 0;
    if (!programs::ParseInteger(id, 2, INT_MAX, value) || value == getpid() || !IsHoldBright(value))
        return false;
    holder = static_cast<pid_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::fprintf(stderr, "usage: AllowFade\n");
        return 2;
    }
    programs::DimmingFiles files;
    if (!programs::FindDimmingFiles("AllowFade", files))
        return 1;
    programs::UniqueFd lock(open(files.lock.c_str(), O_RDWR | O_CLOEXEC));
    if (!lock.IsOpen()) {
        if (errno == ENOENT) {
            std::printf("AllowFade: the display is not held\n");
            return 0;
        }
        std::fprintf(stderr, "AllowFade: cannot open %s: %s\n", files.lock.c_str(), programs::ErrnoText().c_str());
        return 1;
    }

    const auto deadline = std::chrono::steady_clock::now() + kReleaseWait;
    pid_t holder = 0;
    bool asked = false;
    for (;;) {
        if (flock(lock.Get(), LOCK_EX | LOCK_NB) == 0) {
            std::printf(asked ? "AllowFade: the display is released\n" : "AllowFade: the display is not held\n");
            return 0;
        }
        if (errno != EWOULDBLOCK) {
            std::fprintf(stderr, "AllowFade: cannot lock %s: %s\n", files.lock.c_str(), programs::ErrnoText().c_str());
            return 1;
        }
        if (!asked && ReadHolder(lock.Get(), holder)) {
            if (kill(holder, SIGTERM) != 0 && errno != ESRCH) {
                std::fprintf(stderr, "AllowFade: cannot ask process %d to release the display: %s\n",
                             static_cast<int>(holder), programs::ErrnoText().c_str());
                return 1;
            }
            asked = true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::string by = asked ? " by process " + std::to_string(holder) : std::string();
            std::fprintf(stderr, "AllowFade: the display is still held%s after %lld seconds\n", by.c_str(),
                         static_cast<long long>(kReleaseWait.count()));
            return 1;
        }
        std::this_thread::sleep_for(kPoll);
    }
}
