#pragma once
// The helper's notes (Record.h) are changed by one run at a time. A change
// reads a record, changes it and writes it back whole, and a step such as
// making a folder and noting it belongs with its note: two runs at once (a
// setup and a remove, two steps of a run) would each lose what the other
// did. The lock is the state folder itself, which only root may open, so
// that no other account can hold it and keep the helper waiting.

#include <string>

namespace privileged {

class StateFolderLock {
public:
    explicit StateFolderLock(std::string folder);
    // Removes the folder when the notes left nothing in it, then lets go.
    ~StateFolderLock();
    StateFolderLock(const StateFolderLock&) = delete;
    StateFolderLock& operator=(const StateFolderLock&) = delete;

    // Makes the folder (root's alone) when it is missing and waits until no
    // other run holds it; false with the reason when it cannot be made or is
    // not safe to keep notes in (SafeFolders.h), and nothing is noted then.
    bool Take(std::string& error);
    // Whether Take found no folder: no run had left a note.
    bool FoundNone() const { return made_; }

private:
    std::string folder_;
    int held_ = -1;
    bool made_ = false;
};

}  // namespace privileged
