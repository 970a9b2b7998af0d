/*
 * Keeps a small file of key=value lines in the helper's state folder. Every read or change first
 * checks the folder with StateFolderIsSafe, then Load reads the whole file, up to kLimit, into
 * pairs kept in file order. Change runs a caller's edit on those pairs and either writes them back
 * with one ReplaceFile at mode 0600 or unlinks the file when no pair is left. Add, Set and Drop
 * are edits passed to Change, while Read and Value only load. Nothing is written when the check or
 * the load fails, or when the edit returns false.
 */
#include "privileged/Record.h"

#include "privileged/SafeFolders.h"
#include "privileged/System.h"

#include <algorithm>
#include <cerrno>
#include <sstream>

#include <unistd.h>

namespace privileged {

namespace {

// A record holds a few short lines (a handful of timers, the folders on the
// way to a few files, one alarm); anything far larger is not one the helper
// wrote.
const size_t kLimit = 64 * 1024;

// Removes every pair with `key`, not only the first, and keeps the others in their order; the
// erase-remove idiom does this in one pass.
void DropKey(RecordEntries& entries, const std::string& key)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&key](const auto& entry) { return entry.first == key; }),
                  entries.end());
}

}  // namespace

Record::Record(std::string folder, std::string name) : folder_(std::move(folder)), path_(folder_ + "/" + name) {}

bool Record::Safe(const char* act, std::string& error) const
{
    // Checked at each read and change, not once: a link put in the folder's
    // place since would take a note elsewhere, or bring in one written
    // there by anyone.
    if (StateFolderIsSafe(folder_, error))
        return true;
    error = std::string("refused to ") + act + " " + path_ + ": " + error;
    return false;
}

bool Record::Load(RecordEntries& entries, std::string& error) const
{
    entries.clear();
    std::string text;
    if (!ReadFile(path_, kLimit, text, error))
        return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Lines with no '=' or starting with one are skipped. Only the first '=' splits, so
        // "a=b=c" gives key "a" and value "b=c", and duplicate keys are all kept.
        const size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0)
            entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return true;
}

bool Record::Read(RecordEntries& entries, std::string& error) const
{
    entries.clear();
    return Safe("read", error) && Load(entries, error);
}

bool Record::Change(const std::function<bool(RecordEntries&)>& change, std::string& error) const
{
    RecordEntries entries;
    if (!Safe("change", error) || !Load(entries, error))
        return false;
    // The edit reported no change, so the file is left untouched and the call still succeeds.
    if (!change(entries))
        return true;
    // An empty list removes the file rather than writing an empty one; ENOENT means it was already
    // gone, which also counts as success.
    if (entries.empty()) {
        if (unlink(path_.c_str()) != 0 && errno != ENOENT) {
            error = Reason("cannot remove", path_);
            return false;
        }
        return true;
    }
    std::string text;
    for (const auto& entry : entries)
        text += entry.first + "=" + entry.second + "\n";
    return ReplaceFile(path_, text, 0600, error);
}

bool Record::Add(const std::string& key, const std::string& value, std::string& error) const
{
    return Change(
        [&](RecordEntries& entries) {
            for (const auto& entry : entries)
                if (entry.first == key)
                    return false;
            entries.emplace_back(key, value);
            return true;
        },
        error);
}

bool Record::Set(const std::string& key, const std::string& value, std::string& error) const
{
    return Change(
        [&](RecordEntries& entries) {
            DropKey(entries, key);
            entries.emplace_back(key, value);
            return true;
        },
        error);
}

bool Record::Value(const std::string& key, std::string& value, std::string& error) const
{
    value.clear();
    RecordEntries entries;
    if (!Read(entries, error))
        return false;
    for (const auto& entry : entries) {
        // When a key appears more than once, the first line wins.
        if (entry.first == key) {
            value = entry.second;
            break;
        }
    }
    return true;
}

bool Record::Drop(const std::string& key, std::string& error) const
{
    return Change(
        [&](RecordEntries& entries) {
            const size_t before = entries.size();
            DropKey(entries, key);
            // Returns false when the key was absent, so Change writes nothing.
            return entries.size() != before;
        },
        error);
}

}  // namespace privileged
