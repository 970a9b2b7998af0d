#pragma once
// One running instance of a program per user: a lock file held with a kernel
// lock (flock) for as long as the process lives. The kernel lets go of the
// lock however the process ends (a crash, a kill, an exit whose zombie its
// parent has not reaped yet), so a lock file left behind never counts: a
// later start takes it over, whatever process the id written in it names by
// then (after a restart that may be any process, pid 1 included). The file
// lives in the user's runtime folder, which a restart empties; it holds the
// id of the process that holds it, for the message of a second start.

#include <wx/string.h>

namespace platform {

// The user's private folder for files that must not outlive a restart:
// $XDG_RUNTIME_DIR when it names a folder of this user that no one else may
// enter, else /tmp/tidewell-<uid> (made with mode 0700 and checked the same
// way). Empty, logged, when neither works.
wxString RuntimeFolder();
// The folder "tidewell-<uid>" in `parent` (/tmp for RuntimeFolder), made
// with mode 0700 when missing. Anyone may have made it first in a folder
// that all may write: empty, logged, unless it is a folder (never a link) of
// this user that no one else may enter.
wxString PrivateFolderIn(const wxString& parent);

class InstanceLock {
public:
    enum class Outcome {
        Taken,     // this process is the one instance
        Held,      // a live process holds the lock: another instance runs
        Unusable,  // the lock cannot be made (see Error)
    };

    InstanceLock() = default;
    // Lets go of the lock; the file stays, and counts for nothing.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // The folder a program's lock lives in: the simulated notebook's folder
    // when there is one (a restart of the notebook ends its programs), else
    // RuntimeFolder().
    static wxString DefaultFolder();

    // Tries to take the lock `name` in `folder` (a private folder of this
    // user). The file must be a regular file of this user; a link is never
    // followed.
    Outcome Take(const wxString& folder, const wxString& name);

    // Take for a program's start: true when another instance holds the
    // lock. A lock that cannot be made is logged as a warning and the start
    // goes on (false).
    bool AnotherRuns(const wxString& folder, const wxString& name);

    // After Held: the process id written in the lock, 0 when it holds none
    // yet (its holder is still writing it).
    long Holder() const { return holder_; }
    // After Unusable: why.
    const wxString& Error() const { return error_; }

private:
    void Release();

    int fd_ = -1;
    long holder_ = 0;
    wxString error_;
};

}  // namespace platform
