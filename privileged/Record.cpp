#include "privileged/Record.h"

#include "privileged/SafeFolders.h"
#include "privileged/System.h"

#include <algorithm>
#include <cerrno>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace privileged {

namespace {

// A record holds a few short lines (a handful of timers, the folders on the
// way to a few files, one alarm); anything far larger is not one the helper
// wrote.
const size_t kLimit = 64 * 1024;

void DropKey(RecordEntries& entries, const std::string& key)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&key](const auto& entry) { return entry.first == key; }),
                  entries.end());
}

}  // namespace

Record::Record(std::string folder, std::string name) : folder_(std::move(folder)), path_(folder_ + "/" + name) {}

bool Record::Read(RecordEntries& entries, std::string& error) const
{
    entries.clear();
    std::string text;
    if (!ReadFile(path_, kLimit, text, error))
        return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0)
            entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return true;
}

bool Record::Add(const std::string& key, const std::string& value, std::string& error) const
{
    RecordEntries entries;
    if (!Read(entries, error))
        return false;
    for (const auto& entry : entries)
        if (entry.first == key)
            return true;
    entries.emplace_back(key, value);
    return Write(entries, error);
}

bool Record::Set(const std::string& key, const std::string& value, std::string& error) const
{
    RecordEntries entries;
    if (!Read(entries, error))
        return false;
    DropKey(entries, key);
    entries.emplace_back(key, value);
    return Write(entries, error);
}

bool Record::Value(const std::string& key, std::string& value, std::string& error) const
{
    value.clear();
    RecordEntries entries;
    if (!Read(entries, error))
        return false;
    for (const auto& entry : entries) {
        if (entry.first == key) {
            value = entry.second;
            break;
        }
    }
    return true;
}

bool Record::Drop(const std::string& key, std::string& error) const
{
    RecordEntries entries;
    if (!Read(entries, error))
        return false;
    const size_t before = entries.size();
    DropKey(entries, key);
    return entries.size() == before || Write(entries, error);
}

bool Record::Write(const RecordEntries& entries, std::string& error) const
{
    if (!entries.empty() && mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        error = Reason("cannot create", folder_);
        return false;
    }
    // Checked at each change, not once: a link put in the folder's place
    // since would take the note into the folder it leads to.
    if (!StateFolderIsSafe(folder_, error)) {
        error = "refused to change " + path_ + ": " + error;
        return false;
    }
    if (entries.empty()) {
        if (unlink(path_.c_str()) != 0 && errno != ENOENT) {
            error = Reason("cannot remove", path_);
            return false;
        }
        rmdir(folder_.c_str());  // only when empty: another record may be there
        return true;
    }
    std::string text;
    for (const auto& entry : entries)
        text += entry.first + "=" + entry.second + "\n";
    return ReplaceFile(path_, text, 0600, error);
}

}  // namespace privileged
