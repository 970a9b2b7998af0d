// HoldBright: keeps the display from dimming or blanking while the harness
// idles between scripts, until AllowFade lets it go.
//
// The process stays running as the holder: it takes the hold lock (see
// Dimming.h) and, for as long as it lives, the idle inhibitors the machine
// honours (platform/IdleInhibitor.h: logind's idle lock and the desktop
// session's inhibits), which end with the process however it ends. Where none
// can be taken, and always on the simulated notebook, the hold is only
// recorded. SIGTERM, SIGINT or SIGHUP release it. A HoldBright started while
// another one holds the display leaves that hold alone and ends at once.
//
// Exit codes: 0 held and released, or already held; 1 the hold could not be
// taken; 2 bad command line.

#include "helpers/Dimming.h"
#include "helpers/ProgramSupport.h"
#include "platform/IdleInhibitor.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Takes the inhibitors where the machine has them; `how` tells how the
// display is held, for the record.
std::unique_ptr<platform::IdleInhibitor> HoldDisplay(std::string& how)
{
    if (!programs::SimulatedMachineFolder().empty()) {
        how = "simulated notebook";
        return nullptr;
    }
    auto inhibitor = std::make_unique<platform::IdleInhibitor>("Tidewell 2014", "A battery-life measurement is running");
    how = inhibitor->Held();
    if (how.empty())
        how = "recorded only: no inhibitor could be taken";
    for (const std::string& problem : inhibitor->Problems())
        how += "; " + problem;
    return inhibitor;
}

// The holder outlives the call of whoever started it: it must not keep that
// caller's output pipes open (a caller reading them to their end would wait
// for the release), so after its first record it writes only to dimming.log.
void DetachFromCaller()
{
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        return;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        dup2(null, fd);
    close(null);
}

bool WriteHolder(int fd)
{
    const std::string pid = std::to_string(getpid()) + "\n";
    return ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::fprintf(stderr, "usage: HoldBright\n");
        return 2;
    }
    programs::DimmingFiles files;
    if (!programs::FindDimmingFiles("HoldBright", files))
        return 1;
    programs::UniqueFd lock(open(files.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.IsOpen()) {
        std::fprintf(stderr, "HoldBright: cannot open %s: %s\n", files.lock.c_str(), programs::ErrnoText().c_str());
        return 1;
    }
    if (flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            std::fprintf(stderr, "HoldBright: cannot lock %s: %s\n", files.lock.c_str(),
                         programs::ErrnoText().c_str());
            return 1;
        }
        std::printf("HoldBright: the display is already held\n");
        return 0;
    }

    // A caller's closed output must not end the hold.
    signal(SIGPIPE, SIG_IGN);
    // Blocked before the holder becomes known, so that a release asked for at
    // once waits in the queue for sigwait below.
    sigset_t release;
    sigemptyset(&release);
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&release, number);
    sigprocmask(SIG_BLOCK, &release, nullptr);

    if (!WriteHolder(lock.Get())) {
        std::fprintf(stderr, "HoldBright: cannot write %s: %s\n", files.lock.c_str(), programs::ErrnoText().c_str());
        return 1;
    }
    std::string how;
    std::unique_ptr<platform::IdleInhibitor> inhibitor = HoldDisplay(how);
    programs::RecordDimming(files, "hold", getpid(), how);
    DetachFromCaller();

    int received = 0;
    sigwait(&release, &received);
    inhibitor.reset();
    // A holder id left behind would only be read while the lock is held again.
    programs::RecordDimming(files, "release", getpid(), ftruncate(lock.Get(), 0) == 0 ? "" : "lock not cleared");
    return 0;
}
