#pragma once
// Starting other programs from argument arrays: never through a shell and
// never from one joined command string, so that no argument can change what
// is started. Every child leads its own process group, so that stopping it
// also stops what it started (a script and its commands); and unless it is
// meant to outlive us, that group is killed when this program ends, however
// it ends (a crash or SIGKILL included), so that no script of a dead run goes
// on working into the next one. Such a group is led by a small guard process
// of ours, a fork of this program that runs the program as its child: the
// process id and group are the guard's, and the program's end is its end.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>

namespace platform {

// How a child process ended.
struct ExitStatus {
    bool exited = false;  // it ended by itself, with `code`
    int code = -1;
    int signal = 0;       // when not exited: the signal that ended it (0 unknown)

    static ExitStatus Exited(int code);
    static ExitStatus Killed(int signal);
    bool Succeeded() const { return exited && code == 0; }
    // "exit code 3", "killed by signal 15"
    wxString Describe() const;
};

// One program started asynchronously; its end is reported on the GUI thread,
// always through the event loop (never from inside Start). Use it from the GUI
// thread only. Destroying it while the child runs leaves the child running and
// unobserved (it is still reaped when it ends): stop it first when it must not
// outlive us.
class ChildProcess {
public:
    using EndHandler = std::function<void(const ExitStatus&)>;

    ChildProcess();
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Empty: the working folder of this program.
    void SetWorkingFolder(const wxString& folder) { workingFolder_ = folder; }
    // Added to (or replacing in) this program's environment for the child.
    void SetEnvironment(const wxString& name, const wxString& value) { extraEnvironment_[name] = value; }
    // The child may go on after this program has ended (a program handed to
    // the user, such as the result browser).
    void KeepRunningAfterUs() { endsWithUs_ = false; }
    // Reads the child's standard error through a pipe: every byte is passed on
    // to our own standard error as it comes (the terminal and the log keep
    // it), and the last `keepBytes` of it are handed over with the end (see
    // GetErrorLines). The pipe is read as the child writes, so a child that
    // writes much is never held up. Once the child has ended the pipe is
    // closed: what it left running gets a broken pipe if it writes there.
    void CaptureErrorOutput(size_t keepBytes) { errorKeepBytes_ = keepBytes; }
    // The captured end of the standard error of the child whose end was
    // reported last, as lines (line ends removed; UTF-8, else Latin-1); a
    // line cut by the limit is left out. Empty without the capture.
    const wxArrayString& GetErrorLines() const { return errorLines_; }

    // Starts argv[0] (a path, or a name looked up in our PATH) with the arguments
    // argv[1...]. `onEnd` is called once, when the child has ended. False with
    // a log line when it cannot be started (also when the working folder cannot
    // be entered) or a child is still running. The child inherits standard
    // input, output and (unless captured) error, and no other descriptor.
    bool Start(const wxArrayString& argv, EndHandler onEnd);

    // True from the start until the end has been reported.
    bool IsRunning() const { return watch_ != nullptr; }
    // The child's process id; it stays readable after the end.
    long GetPid() const { return pid_; }

    // Signal the child's process group with SIGTERM or SIGKILL. Only while the
    // child started here runs; false otherwise or when the signal fails.
    bool Terminate();
    bool Kill();

private:
    struct Watch;

    static void AwaitEnd(std::shared_ptr<Watch> watch);
    bool Signal(int signal);
    void Ended(const ExitStatus& status, const wxArrayString& errorLines);

    wxString workingFolder_;
    std::map<wxString, wxString> extraEnvironment_;
    bool endsWithUs_ = true;
    size_t errorKeepBytes_ = 0;  // 0: standard error is ours
    wxArrayString errorLines_;
    std::shared_ptr<Watch> watch_;  // shared with the thread awaiting the end
    long pid_ = 0;
    EndHandler onEnd_;
};

enum class RunResult {
    Finished,    // the program ended within the time-out (whatever its exit code)
    TimedOut,    // it was still running (or its output still open) and was killed
    NotStarted,  // it could not be started
};

// Runs a program to its end and collects its standard output as lines (line
// ends removed; UTF-8, else Latin-1). Standard input is empty, standard error
// is this program's. Returns at the latest after `timeoutMs`: then the child's
// process group is killed. Blocks the calling thread without running events.
RunResult RunAndCapture(const wxArrayString& argv, wxArrayString& output, ExitStatus& status, int timeoutMs);
// The same with its standard error among the lines, in the order written: for
// a program that says why it failed there.
RunResult RunAndCaptureAll(const wxArrayString& argv, wxArrayString& output, ExitStatus& status, int timeoutMs);

}  // namespace platform
