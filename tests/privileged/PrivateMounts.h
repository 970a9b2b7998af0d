#pragma once
// Mounts of a test's own, in which the helper's code is run: every folder
// of the machine is read-only there but the few a test names (its own
// folders, and overlays of machine folders on a tmpfs whose changes go with
// the mounts), so that whatever that code does wrong, even with a fault put
// into it, nothing of the machine changes. The machine's real-time clock
// (/sys/class/rtc) is hidden there too, so that no wake alarm of the
// machine is touched.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// Gives the calling process a mount namespace of its own (and, without
// root, a user namespace in which it keeps its own ids) in which every
// mount is read-only but `writable`, folders of the test's own, which stay
// writable where they are. Empty when done; else why the kernel does not
// allow it.
std::string MakeMachineReadOnly(const std::vector<std::string>& writable);

class PrivateMounts {
public:
    // `folders`: existing folders of the machine to cover with overlays;
    // `staging`: a folder of the test's own for the overlays' upper layers
    // (a tmpfs is mounted on it inside); `writable`: folders of the test's
    // own that what runs inside writes to. Needs root.
    PrivateMounts(const std::vector<std::string>& folders, const std::string& staging,
                  const std::vector<std::string>& writable = {});
    ~PrivateMounts();
    PrivateMounts(const PrivateMounts&) = delete;
    PrivateMounts& operator=(const PrivateMounts&) = delete;

    // Empty when the namespace is there; else why it is not.
    const std::string& Skipped() const { return skipped_; }

    // `path` of the namespace, as this process reaches it.
    std::string Inside(const std::string& path) const;

    // Runs a program inside with an empty environment and `environment`
    // added; returns its exit code (-1 when it did not end normally) with
    // its standard output in `output`.
    int Run(const std::vector<std::string>& argv, std::string& output,
            const std::vector<std::string>& environment = {}) const;

private:
    pid_t holder_ = -1;
    int release_ = -1;
    std::string skipped_;
};

// A step of the helper's code run in a child process of this one, with the
// machine read-only but `writable` (MakeMachineReadOnly). What the step
// returns and what it prints come back; the test waits for its end with a
// generous bound, past which the child is ended and the test fails.
class Confined {
public:
    // Why steps cannot be confined on this machine; empty when they can.
    static const std::string& Unavailable();

    Confined(const std::vector<std::string>& writable, const std::function<std::string()>& step);
    ~Confined();
    Confined(const Confined&) = delete;
    Confined& operator=(const Confined&) = delete;

    pid_t Pid() const { return child_; }
    // Whether the child has ended, without waiting for it.
    bool Ended();
    // Waits for the end: true when the step finished within the bound, with
    // what it returned in `result` and printed in `said`; else false with
    // why in `result`.
    bool Finish(std::string& result, std::string& said);

private:
    pid_t child_ = -1;
    int result_ = -1;
    int said_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

// The fixture of tests that run the helper's code: skipped where that code
// cannot be confined.
class ConfinedTest : public testing::Test {
protected:
    void SetUp() override;
};

}  // namespace testsupport
