/*
 * Runs test code and commands with the machine's mounts made read-only to them, in a mount
 * namespace of their own. MakeMachineReadOnly builds that view. PrivateMounts forks a holder that
 * keeps such a namespace, with tmpfs-backed overlays on chosen folders, alive until destruction,
 * and Run and Inside reach into it through /proc. Confined forks a child that confines itself and
 * runs one step, sending the step's returned text and its standard output back over two pipes;
 * Finish drains them under a time bound, then reaps the child.
 */
#include "tests/privileged/PrivateMounts.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Everything `fd` gives until its end.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    // Reading stops at 0, which for a pipe comes only once every write end is closed; interrupted
    // reads are retried, and any other error ends the text early.
    for (ssize_t got = 0; (got = read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

std::string Failed(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool WriteProcFile(const std::string& path, const std::string& text)
{
    const int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    // The whole text must go in one write; a short write or a failing close counts as failure.
    const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(file) == 0 && written;
}

// A mount namespace of the calling process's own; without root, inside a
// user namespace that maps its ids to themselves.
std::string OwnNamespace()
{
    // Root may unshare the mount namespace directly; others first need a user namespace, which
    // grants the right to mount inside it.
    if (geteuid() == 0)
        return unshare(CLONE_NEWNS) == 0 ? std::string() : Failed("mount namespaces are not allowed here (unshare)");
    // The ids are read before unshare, because until the maps are written the new user namespace
    // shows the overflow ids instead.
    const std::string uid = std::to_string(geteuid());
    const std::string gid = std::to_string(getegid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return Failed("user and mount namespaces are not allowed here (unshare)");
    // setgroups must be denied before an unprivileged process may write gid_map; each map line "id
    // id 1" maps one id onto itself, e.g. 1000 onto 1000.
    if (!WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map", uid + " " + uid + " 1") ||
        !WriteProcFile("/proc/self/gid_map", gid + " " + gid + " 1"))
        return Failed("cannot keep this process's ids in a user namespace");
    return std::string();
}

// Inside the holder: makes the namespace, or says why it cannot.
std::string MakeNamespace(const std::vector<std::string>& folders, const std::string& staging,
                          const std::vector<std::string>& writable)
{
    const std::string why = MakeMachineReadOnly(writable);
    if (!why.empty())
        return why;
    // Upper and work folders live on this fresh tmpfs, so whatever is written through the overlays
    // never reaches the folders themselves and vanishes with the namespace.
    if (mount("tmpfs", staging.c_str(), "tmpfs", 0, "mode=0700") != 0)
        return Failed("cannot mount a tmpfs on " + staging);
    for (size_t i = 0; i < folders.size(); ++i) {
        struct stat lower {};
        // Each folder gets its own numbered subfolder, e.g. the third uses staging/2/u as upper
        // and staging/2/w as work folder, both on the same tmpfs.
        const std::string upper = staging + "/" + std::to_string(i);
        if (stat(folders[i].c_str(), &lower) != 0 || mkdir(upper.c_str(), 0700) != 0 ||
            mkdir((upper + "/u").c_str(), 0700) != 0 || mkdir((upper + "/w").c_str(), 0700) != 0)
            return Failed("cannot prepare the overlay of " + folders[i]);
        // The overlay's top folder takes its owner and mode from the upper layer.
        chown((upper + "/u").c_str(), lower.st_uid, lower.st_gid);
        // `& 07777` keeps the permission, setuid, setgid and sticky bits and drops the file type
        // bits.
        chmod((upper + "/u").c_str(), lower.st_mode & 07777);
        const std::string options = "lowerdir=" + folders[i] + ",upperdir=" + upper + "/u,workdir=" + upper + "/w";
        if (mount("overlay", folders[i].c_str(), "overlay", 0, options.c_str()) != 0)
            return Failed("overlays are not allowed here (" + folders[i] + ")");
    }
    return std::string();
}

// What `fds` give until each ends, each into its text; false when that did
// not come by `bound`.
bool ReadUntilEnd(std::vector<std::pair<int, std::string*>> fds, std::chrono::steady_clock::time_point bound)
{
    while (!fds.empty()) {
        // The remaining time is recomputed each round; a poll that times out or is interrupted
        // just loops back to this check.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(bound - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        std::vector<pollfd> ready;
        for (const auto& fd : fds)
            ready.push_back(pollfd{fd.first, POLLIN, 0});
        if (poll(ready.data(), ready.size(), static_cast<int>(left.count())) <= 0)
            continue;
        // Walking backwards means an erase at i leaves the indices still to visit unchanged, so
        // ready and fds keep matching.
        for (size_t i = ready.size(); i-- > 0;) {
            if (ready[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].first, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
            else
                fds[i].second->append(buffer, static_cast<size_t>(got));
        }
    }
    return true;
}

// A bound on a step that only hangs when it is wrong.
constexpr std::chrono::seconds kStepBound{120};
// The exit code of a child that could not confine itself.
constexpr int kNotConfined = 3;

}  // namespace

std::string MakeMachineReadOnly(const std::vector<std::string>& writable)
{
    const std::string why = OwnNamespace();
    if (!why.empty())
        return why;
    // Private propagation keeps the mounts made below from reaching the mounts outside this
    // namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return Failed("cannot make the mounts private");
    mount_attr readOnly{};
    readOnly.attr_set = MOUNT_ATTR_RDONLY;
    if (mount_setattr(AT_FDCWD, "/", AT_RECURSIVE, &readOnly, sizeof readOnly) != 0)
        return Failed("cannot make the machine's mounts read-only");
    mount_attr readWrite{};
    readWrite.attr_clr = MOUNT_ATTR_RDONLY;
    for (const std::string& folder : writable) {
        // Binding the folder onto itself makes it a mount of its own, so clearing read-only
        // without AT_RECURSIVE touches that mount only; mounts nested under it stay read-only.
        if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount_setattr(AT_FDCWD, folder.c_str(), 0, &readWrite, sizeof readWrite) != 0)
            return Failed("cannot keep " + folder + " writable");
    }
    // The real-time clock's wake alarm stays out of reach.
    struct stat rtc {};
    // A missing /sys/class/rtc is not an error; an existing one is covered by an empty tmpfs.
    if (stat("/sys/class/rtc", &rtc) == 0 && mount("tmpfs", "/sys/class/rtc", "tmpfs", 0, "mode=0755") != 0)
        return Failed("cannot hide /sys/class/rtc");
    return std::string();
}

PrivateMounts::PrivateMounts(const std::vector<std::string>& folders, const std::string& staging,
                             const std::vector<std::string>& writable)
{
    if (geteuid() != 0) {
        skipped_ = "the setup is tried as root only";
        return;
    }
    int said[2];
    int release[2];
    if (pipe2(said, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) {
        skipped_ = "no pipe";
        return;
    }
    // If fork fails, the parent still closes said's write end, ReadAll sees end of file at once,
    // and the reason becomes that the holder ended.
    holder_ = fork();
    if (holder_ == 0) {
        close(said[0]);
        close(release[1]);
        const std::string why = MakeNamespace(folders, staging, writable);
        const std::string answer = why.empty() ? "ok" : why;
        if (write(said[1], answer.data(), answer.size()) < 0 || !why.empty())
            _exit(1);
        // Closing this end is what gives the parent end of file; left open, the parent's ReadAll
        // would block for the holder's whole life.
        close(said[1]);
        // Holds the namespace until the test lets go.
        char byte = 0;
        // The wait ends on end of file, when the parent closes release_, or on a read error other
        // than EINTR.
        while (read(release[0], &byte, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    close(said[1]);
    close(release[0]);
    release_ = release[1];
    const std::string answer = ReadAll(said[0]);
    close(said[0]);
    if (answer != "ok")
        skipped_ = answer.empty() ? "the namespace's holder ended" : answer;
}

PrivateMounts::~PrivateMounts()
{
    // release_ is closed before waitpid because the holder only exits on that end of file; the
    // reverse order would hang.
    if (release_ >= 0)
        close(release_);
    if (holder_ > 0)
        waitpid(holder_, nullptr, 0);
}

std::string PrivateMounts::Inside(const std::string& path) const
{
    // E.g. holder 1234 and "/etc/hosts" give "/proc/1234/root/etc/hosts", the file as the holder's
    // namespace sees it.
    return "/proc/" + std::to_string(holder_) + "/root" + path;
}

int PrivateMounts::Run(const std::vector<std::string>& argv, std::string& output,
                       const std::vector<std::string>& environment) const
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    const std::string ns = "/proc/" + std::to_string(holder_) + "/ns/mnt";
    const pid_t child = fork();
    if (child == 0) {
        const int nsFile = open(ns.c_str(), O_RDONLY | O_CLOEXEC);
        // Exit code 120 marks a failure to join the namespace, and 127 a failed execve; chdir
        // moves the working directory into the joined tree.
        if (nsFile < 0 || setns(nsFile, CLONE_NEWNS) != 0 || chdir("/") != 0)
            _exit(120);
        // The duplicate on standard output loses close-on-exec while both pipe ends close at
        // execve, so the program's output is the only writer left.
        dup2(pipeEnds[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        std::vector<char*> env;
        for (const std::string& value : environment)
            env.push_back(const_cast<char*>(value.c_str()));
        env.push_back(nullptr);
        execve(argv[0].c_str(), args.data(), env.data());
        _exit(127);
    }
    // The parent drops its write end, or ReadAll would never see end of file.
    close(pipeEnds[1]);
    output = ReadAll(pipeEnds[0]);
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string& Confined::Unavailable()
{
    // Computed once, on first use, by confining an empty step: empty when that worked, else the
    // reason Finish gave.
    static const std::string why = [] {
        std::string result;
        std::string said;
        Confined probe({}, [] { return std::string(); });
        return probe.Finish(result, said) ? std::string() : result;
    }();
    return why;
}

Confined::Confined(const std::vector<std::string>& writable, const std::function<std::string()>& step)
{
    int result[2];
    int said[2];
    if (pipe2(result, O_CLOEXEC) != 0)
        return;
    if (pipe2(said, O_CLOEXEC) != 0) {
        close(result[0]);
        close(result[1]);
        return;
    }
    // What this process has yet to print is not the child's to print again.
    std::fflush(nullptr);
    child_ = fork();
    if (child_ == 0) {
        close(result[0]);
        close(said[0]);
        dup2(said[1], STDOUT_FILENO);
        std::string text = MakeMachineReadOnly(writable);
        // kNotConfined marks `text` as the reason confinement failed rather than a step's result.
        int code = text.empty() ? 0 : kNotConfined;
        // Nothing may leave the child but through _exit: it would go on
        // with the test program.
        try {
            if (code == 0)
                text = step();
        } catch (...) {
            _exit(2);
        }
        // _exit skips stdio flushing, so output still buffered would otherwise be lost.
        std::fflush(stdout);
        // A pipe write may take only part of the text, so writing repeats until all of it is out.
        for (size_t done = 0; done < text.size();) {
            const ssize_t wrote = write(result[1], text.data() + done, text.size() - done);
            if (wrote <= 0)
                _exit(2);
            done += static_cast<size_t>(wrote);
        }
        _exit(code);
    }
    close(result[1]);
    close(said[1]);
    // Both pipes are drained only in Finish, so until then a child that fills either one blocks
    // there and Ended stays false.
    result_ = result[0];
    said_ = said[0];
}

Confined::~Confined()
{
    if (child_ > 0 && !reaped_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    for (const int fd : {result_, said_})
        if (fd >= 0)
            close(fd);
}

bool Confined::Ended()
{
    // status_ holds the child's wait status once this non-blocking wait reaps it.
    if (!reaped_ && child_ > 0 && waitpid(child_, &status_, WNOHANG) == child_)
        reaped_ = true;
    return reaped_;
}

bool Confined::Finish(std::string& result, std::string& said)
{
    result.clear();
    said.clear();
    if (child_ < 0) {
        result = "the step could not be started";
        return false;
    }
    // Both pipes are read until their writers are gone, for at most kStepBound; after a timeout
    // the child is killed, so the wait below returns promptly.
    if (!ReadUntilEnd({{result_, &result}, {said_, &said}}, std::chrono::steady_clock::now() + kStepBound)) {
        kill(child_, SIGKILL);
        result = "the step did not end within " + std::to_string(kStepBound.count()) + " s";
    }
    if (!reaped_ && waitpid(child_, &status_, 0) == child_)
        reaped_ = true;
    if (reaped_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0)
        return true;
    // A kNotConfined exit leaves result as the child's own reason; any other failure wraps it with
    // the raw wait status, e.g. exit code 2 shows as status 512.
    if (!reaped_ || !WIFEXITED(status_) || WEXITSTATUS(status_) != kNotConfined)
        result = "the step did not finish (status " + std::to_string(status_) + ")" +
                 (result.empty() ? std::string() : ": " + result);
    return false;
}

void ConfinedTest::SetUp()
{
    // Where confinement cannot be set up, the test is skipped rather than failed.
    if (!Confined::Unavailable().empty())
        GTEST_SKIP() << "the helper's code is run only with the machine read-only to it: " << Confined::Unavailable();
}

}  // namespace testsupport
