#pragma once
// The helper's own notes, kept in its state folder (root's): which update
// timers it paused and how each was, which folders it or the setup made,
// which wake alarm it set.
// Each is a file of "key=value" lines, replaced whole at each change and
// removed once empty; the folder goes with the last of them
// (StateFolderLock.h, which every change is made under), so that a machine
// the helper has given everything back to holds nothing of it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace privileged {

using RecordEntries = std::vector<std::pair<std::string, std::string>>;

class Record {
public:
    // The record `name` in `folder` (which StateFolderLock makes); written
    // when first changed.
    Record(std::string folder, std::string name);

    // What it holds, in `entries` (none when it does not exist); false with
    // the reason when it cannot be read, is not a plain file of a size a
    // record has, or lies in a state folder that is no longer safe
    // (SafeFolders.h): a note found there may be anyone's. Each change below
    // reads it first and changes nothing when it cannot, so that what it
    // holds is never lost.
    bool Read(RecordEntries& entries, std::string& error) const;
    // Adds `key` with `value` unless the key is there already: the first
    // value stays, as it is what the machine had before.
    bool Add(const std::string& key, const std::string& value, std::string& error) const;
    // Puts `value` for `key`, in place of what it had.
    bool Set(const std::string& key, const std::string& value, std::string& error) const;
    // The value of `key` (empty when it is not there); false when the record
    // cannot be read.
    bool Value(const std::string& key, std::string& value, std::string& error) const;
    // Drops `key`; the file goes with its last key.
    bool Drop(const std::string& key, std::string& error) const;

    const std::string& Path() const { return path_; }

private:
    // False with the reason when the state folder is not safe to `act` in.
    bool Safe(const char* act, std::string& error) const;
    bool Load(RecordEntries& entries, std::string& error) const;
    // Reads the record, lets `change` change what it holds (false: nothing
    // to write) and writes it back.
    bool Change(const std::function<bool(RecordEntries&)>& change, std::string& error) const;

    std::string folder_;
    std::string path_;
};

}  // namespace privileged
