// HoldBright: keeps the display from dimming or blanking while the harness
// idles between scripts, until AllowFade lets it go.
//
// The process stays running as the holder: it takes the hold lock (see
// Dimming.h), and where the machine runs a session manager it holds an idle
// inhibitor for as long as it lives (systemd-inhibit --what=idle around a
// child that ends when the holder's pipe closes, so the inhibitor never
// outlives the holder, however it ends). Without a session manager, and always
// on the simulated notebook, the hold is only recorded. SIGTERM, SIGINT or
// SIGHUP release it. A HoldBright started while another one holds the display
// leaves that hold alone and ends at once.
//
// Exit codes: 0 held and released, or already held; 1 the hold could not be
// taken; 2 bad command line.

#include "helpers/Dimming.h"
#include "helpers/ProgramSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kInhibitTool = "/usr/bin/systemd-inhibit";
// Present only on machines booted with systemd, where logind answers.
constexpr const char* kSessionManagerMark = "/run/systemd/system";

class IdleInhibitor {
public:
    ~IdleInhibitor() { Stop(); }

    // Holds the inhibitor where the machine has one; returns how the display
    // is held, for the record.
    std::string Start()
    {
        if (!programs::SimulatedMachineFolder().empty())
            return "simulated notebook";
        if (access(kSessionManagerMark, F_OK) != 0 || access(kInhibitTool, X_OK) != 0)
            return "recorded only: no session manager";
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return "recorded only: " + programs::ErrnoText();
        programs::UniqueFd readEnd(pipeEnds[0]);
        feed_ = programs::UniqueFd(pipeEnds[1]);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, readEnd.Get(), STDIN_FILENO);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        const char* argv[] = {kInhibitTool, "--what=idle", "--who=Tidewell 2014",
                              "--why=A battery-life measurement is running", "--mode=block", "/bin/cat",
                              nullptr};
        const int failed = posix_spawn(&child_, kInhibitTool, &files, &attributes,
                                       const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
        if (failed != 0) {
            child_ = -1;
            feed_ = programs::UniqueFd();
            errno = failed;
            return "recorded only: " + programs::ErrnoText();
        }
        return "idle inhibitor";
    }

    // True when the inhibitor has ended on its own (it could not take the
    // inhibitor, or was ended from outside).
    bool HasEnded()
    {
        int status = 0;
        if (child_ > 0 && waitpid(child_, &status, WNOHANG) == child_) {
            child_ = -1;
            return true;
        }
        return false;
    }

    void Stop()
    {
        feed_ = programs::UniqueFd();
        if (child_ > 0) {
            int status = 0;
            while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
            }
            child_ = -1;
        }
    }

private:
    pid_t child_ = -1;
    programs::UniqueFd feed_;
};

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

    // Whatever the caller ignored or blocked: the inhibitor's end must be seen,
    // and a caller's closed output must not end the hold.
    signal(SIGCHLD, SIG_DFL);
    signal(SIGPIPE, SIG_IGN);
    // Blocked before the holder becomes known, so that a release asked for at
    // once waits in the queue for sigwait below.
    sigset_t release;
    sigemptyset(&release);
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&release, number);
    sigprocmask(SIG_BLOCK, &release, nullptr);

    if (!WriteHolder(lock.Get())) {
        std::fprintf(stderr, "HoldBright: cannot write %s: %s\n", files.lock.c_str(), programs::ErrnoText().c_str());
        return 1;
    }
    IdleInhibitor inhibitor;
    programs::RecordDimming(files, "hold", getpid(), inhibitor.Start());
    DetachFromCaller();

    int received = 0;
    while (sigwait(&release, &received) == 0 && received == SIGCHLD) {
        if (inhibitor.HasEnded())
            programs::RecordDimming(files, "inhibitor-ended", getpid(), "recorded only from now on");
    }
    inhibitor.Stop();
    // A holder id left behind would only be read while the lock is held again.
    programs::RecordDimming(files, "release", getpid(), ftruncate(lock.Get(), 0) == 0 ? "" : "lock not cleared");
    return 0;
}
