/*
 * Wraps the system calls the helper needs: writing a file in place, replacing one through a
 * renamed temporary, reading a bounded plain file, and spawning a program with a fixed PATH. Each
 * failure is turned into text by Reason, which reads errno, so the error is set right after the
 * failing call, before another call can change errno. WriteAll and ReadAll are the loops under the
 * file functions and the program runner, and both retry on EINTR.
 */
#include "privileged/System.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace privileged {

namespace {

bool WriteAll(int file, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t wrote = write(file, text.data() + done, text.size() - done);
        // An interrupted write is retried; a zero return counts as failure like an error, so the
        // loop cannot spin without progress.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// What `fd` gives until its end, or until more than `limit` bytes came (the
// text then holds one byte more than the limit); false on a read error.
bool ReadAll(int fd, std::string& text, size_t limit = std::numeric_limits<size_t>::max() - 1)
{
    text.clear();
    char buffer[4096];
    while (text.size() <= limit) {
        // Each read asks only for the room left up to limit+1. With limit 10 and 8 bytes held, it
        // asks for 3; reaching 11 bytes ends the loop and tells the caller there was more than the
        // limit.
        const ssize_t got = read(fd, buffer, std::min(sizeof buffer, limit + 1 - text.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

}  // namespace

std::string FolderOf(const std::string& path)
{
    // Cuts at the last slash, so "/a" gives an empty string. A path without a slash has rfind
    // return npos and comes back whole.
    return path.substr(0, path.rfind('/'));
}

std::string Reason(const char* what, const std::string& path)
{
    // strerror(errno) is read here, so this must be called before anything else can change errno.
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool WriteFile(const std::string& path, const std::string& text, std::string& error)
{
    // O_NOFOLLOW refuses a link as the last path component; the file is truncated and written in
    // place, not replaced.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (file < 0) {
        error = Reason("cannot open", path);
        return false;
    }
    const bool written = WriteAll(file, text);
    if (!written)
        error = Reason("cannot write", path);
    // A failing close after a good write still fails the call; after a failed write, the write's
    // reason is kept.
    if (close(file) != 0 && written) {
        error = Reason("cannot write", path);
        return false;
    }
    return written;
}

bool ReplaceFile(const std::string& path, const std::string& text, unsigned mode, std::string& error)
{
    // A file left by an earlier attempt that died is never written through:
    // it goes, and the new one is made exclusively.
    const std::string written = path + ".new";
    unlink(written.c_str());
    // Made 0600 and given the wanted mode only once the full text is in, before it takes path's
    // name.
    const int file = open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0) {
        error = Reason("cannot create", written);
        return false;
    }
    bool done = WriteAll(file, text) && fchmod(file, mode) == 0 && fsync(file) == 0;
    if (!done)
        error = Reason("cannot write", written);
    if (close(file) != 0 && done) {
        error = Reason("cannot write", written);
        done = false;
    }
    // rename is the only step that touches path, so any earlier failure leaves the old file whole;
    // on failure the .new file is removed.
    if (done && rename(written.c_str(), path.c_str()) != 0) {
        error = Reason("cannot replace", path);
        done = false;
    }
    if (!done)
        unlink(written.c_str());
    return done;
}

bool ReadFile(const std::string& path, size_t limit, std::string& text, std::string& error)
{
    text.clear();
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer; a missing file is success with
    // empty text.
    const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        if (errno == ENOENT)
            return true;
        error = errno == ELOOP ? "cannot read " + path + ": it is a link, which is not followed"
                               : Reason("cannot open", path);
        return false;
    }
    struct stat info {};
    std::string refused;
    // The first reason found wins. The file is closed on every path, and the text is emptied on
    // refusal so a caller never sees part of it.
    if (fstat(file, &info) != 0)
        refused = Reason("cannot read", path);
    else if (!S_ISREG(info.st_mode))
        refused = "cannot read " + path + ": it is not a plain file";
    else if (!ReadAll(file, text, limit))
        refused = Reason("cannot read", path);
    else if (text.size() > limit)
        refused = "cannot read " + path + ": it is larger than " + std::to_string(limit) + " bytes";
    close(file);
    if (refused.empty())
        return true;
    text.clear();
    error = refused;
    return false;
}

int RunProgramFor(const std::vector<std::string>& argv, std::string* output, std::string& error)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The child's whole environment is this PATH. argv[0] must be a full path, as posix_spawn does
    // not search PATH.
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char* environment[] = {path, nullptr};
    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        // Both ends are close-on-exec; dup2 onto standard output clears that flag for the copy
        // only, so the child keeps just its output.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            error = Reason("cannot start", argv[0]);
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    }
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        // The write end is closed here so ReadAll sees end of file once the child exits. The
        // output is read to the end before waiting, so a child that fills the pipe is not left
        // blocked.
        close(pipeEnds[1]);
        output->clear();
        if (failed == 0)
            ReadAll(pipeEnds[0], *output);
        close(pipeEnds[0]);
    }
    if (failed != 0) {
        // posix_spawn returns its error instead of setting errno, hence strerror(failed).
        error = "cannot start " + argv[0] + ": " + std::strerror(failed);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = Reason("cannot wait for", argv[0]);
            return -1;
        }
    }
    // An exit code is 0 to 255, so -1 alone means there was no exit code.
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    error = argv[0] + " was ended by a signal";
    return -1;
}

bool RunProgram(const std::vector<std::string>& argv, std::string& error)
{
    const int code = RunProgramFor(argv, nullptr, error);
    if (code == 0)
        return true;
    // A positive code has no message yet; for -1, RunProgramFor already set one.
    if (code > 0)
        error = argv[0] + " ended with " + std::to_string(code);
    return false;
}

}  // namespace privileged
