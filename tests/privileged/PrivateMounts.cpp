#include "tests/privileged/PrivateMounts.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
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
    for (ssize_t got = 0; (got = read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// Inside the holder: makes the namespace, or says why it cannot.
std::string MakeNamespace(const std::vector<std::string>& folders, const std::string& staging)
{
    const auto failed = [](const std::string& what) { return what + ": " + std::strerror(errno); };
    if (unshare(CLONE_NEWNS) != 0)
        return failed("mount namespaces are not allowed here (unshare)");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("cannot make the mounts private");
    if (mount("tmpfs", staging.c_str(), "tmpfs", 0, "mode=0700") != 0)
        return failed("cannot mount a tmpfs on " + staging);
    for (size_t i = 0; i < folders.size(); ++i) {
        struct stat lower {};
        const std::string upper = staging + "/" + std::to_string(i);
        if (stat(folders[i].c_str(), &lower) != 0 || mkdir(upper.c_str(), 0700) != 0 ||
            mkdir((upper + "/u").c_str(), 0700) != 0 || mkdir((upper + "/w").c_str(), 0700) != 0)
            return failed("cannot prepare the overlay of " + folders[i]);
        // The overlay's top folder takes its owner and mode from the upper layer.
        chown((upper + "/u").c_str(), lower.st_uid, lower.st_gid);
        chmod((upper + "/u").c_str(), lower.st_mode & 07777);
        const std::string options = "lowerdir=" + folders[i] + ",upperdir=" + upper + "/u,workdir=" + upper + "/w";
        if (mount("overlay", folders[i].c_str(), "overlay", 0, options.c_str()) != 0)
            return failed("overlays are not allowed here (" + folders[i] + ")");
    }
    // The real-time clock's wake alarm stays out of reach.
    struct stat rtc {};
    if (stat("/sys/class/rtc", &rtc) == 0 && mount("tmpfs", "/sys/class/rtc", "tmpfs", 0, "mode=0755") != 0)
        return failed("cannot hide /sys/class/rtc");
    return std::string();
}

}  // namespace

PrivateMounts::PrivateMounts(const std::vector<std::string>& folders, const std::string& staging)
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
    holder_ = fork();
    if (holder_ == 0) {
        close(said[0]);
        close(release[1]);
        const std::string why = MakeNamespace(folders, staging);
        const std::string answer = why.empty() ? "ok" : why;
        if (write(said[1], answer.data(), answer.size()) < 0 || !why.empty())
            _exit(1);
        close(said[1]);
        // Holds the namespace until the test lets go.
        char byte = 0;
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
    if (release_ >= 0)
        close(release_);
    if (holder_ > 0)
        waitpid(holder_, nullptr, 0);
}

std::string PrivateMounts::Inside(const std::string& path) const
{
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
        if (nsFile < 0 || setns(nsFile, CLONE_NEWNS) != 0 || chdir("/") != 0)
            _exit(120);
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
    close(pipeEnds[1]);
    output = ReadAll(pipeEnds[0]);
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
