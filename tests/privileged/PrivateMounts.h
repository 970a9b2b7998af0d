#pragma once
// A private mount namespace in which some folders of this machine are
// overlays on a tmpfs: whatever a program run inside changes there stays
// there and goes with the namespace. Needs root and a kernel that allows
// mount namespaces and overlays; Skipped() says why not otherwise. The
// machine's real-time clock (/sys/class/rtc) is hidden inside, so that no
// wake alarm of the machine is touched.

#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

class PrivateMounts {
public:
    // `folders`: existing folders to cover; `staging`: a folder of the test's
    // own for the overlays' upper layers (a tmpfs is mounted on it inside).
    PrivateMounts(const std::vector<std::string>& folders, const std::string& staging);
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

}  // namespace testsupport
