#include "privileged/Record.h"

#include "privileged/System.h"

#include <cerrno>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace privileged {

Record::Record(std::string folder, std::string name) : folder_(std::move(folder)), path_(folder_ + "/" + name) {}

RecordEntries Record::Read() const
{
    std::string text;
    std::string ignored;
    RecordEntries entries;
    if (!ReadFile(path_, text, ignored))
        return entries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0)
            entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return entries;
}

bool Record::Add(const std::string& key, const std::string& value, std::string& error) const
{
    RecordEntries entries = Read();
    for (const auto& entry : entries)
        if (entry.first == key)
            return true;
    entries.emplace_back(key, value);
    return Write(entries, error);
}

bool Record::Set(const std::string& key, const std::string& value, std::string& error) const
{
    RecordEntries entries;
    for (const auto& entry : Read())
        if (entry.first != key)
            entries.push_back(entry);
    entries.emplace_back(key, value);
    return Write(entries, error);
}

std::string Record::Value(const std::string& key) const
{
    for (const auto& entry : Read())
        if (entry.first == key)
            return entry.second;
    return std::string();
}

bool Record::Drop(const std::string& key, std::string& error) const
{
    RecordEntries entries = Read();
    RecordEntries kept;
    for (const auto& entry : entries)
        if (entry.first != key)
            kept.push_back(entry);
    return kept.size() == entries.size() || Write(kept, error);
}

bool Record::Write(const RecordEntries& entries, std::string& error) const
{
    if (entries.empty()) {
        if (unlink(path_.c_str()) != 0 && errno != ENOENT) {
            error = Reason("cannot remove", path_);
            return false;
        }
        rmdir(folder_.c_str());  // only when empty: another record may be there
        return true;
    }
    if (mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        error = Reason("cannot create", folder_);
        return false;
    }
    std::string text;
    for (const auto& entry : entries)
        text += entry.first + "=" + entry.second + "\n";
    return ReplaceFile(path_, text, 0600, error);
}

}  // namespace privileged
