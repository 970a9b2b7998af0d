// The measurement-log library (libQuillbox.so) that the harness loads from the
// installation's bin folder. It reads the records that the workload scripts
// write with quillbox-log: one record a line, fields separated by commas, the
// record's kind first.
//
// The log is the file measurement.log beside this library (found through the
// library's own path), or the file named by TIDEWELL_MEASUREMENT_LOG.
//
// Exported functions:
//   int GetCount(void)
//     Reads the log afresh and returns the number of records in it; 0 when no
//     log has been written yet, -1 when the log cannot be read. The records
//     read are kept until the next GetCount, so that the indexes of GetLog
//     refer to the same records even while scripts keep writing.
//   const char* GetLog(int index)
//     The record at index 0 .. count-1 of the records of the last GetCount
//     (read first when GetCount was never called), as zero-terminated UTF-8
//     text without its line break; NULL for an index out of range or a log that
//     cannot be read. The text belongs to the library and stays valid on the
//     calling thread until that thread's next GetLog call.
// Both may be called from any thread.

#include "helpers/ProgramSupport.h"

#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#define QUILLBOX_EXPORT extern "C" __attribute__((visibility("default")))

QUILLBOX_EXPORT int GetCount(void);
QUILLBOX_EXPORT const char* GetLog(int index);

namespace {

// A log beyond this size is not a measurement log of a scenario run.
constexpr off_t kMaxLogBytes = 64 * 1024 * 1024;

struct Snapshot {
    std::mutex lock;
    bool read = false;
    bool ok = false;
    std::vector<std::string> records;
};

Snapshot& Records()
{
    static Snapshot snapshot;
    return snapshot;
}

std::string LibraryFolder()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&GetCount), &info) == 0 || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return std::string();
    return programs::FolderOf(resolved);
}

bool ReadWhole(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > static_cast<size_t>(kMaxLogBytes))
            return false;
    }
}

std::vector<std::string> SplitRecords(const std::string& text)
{
    std::vector<std::string> records;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            records.push_back(line);
        start = end + 1;
    }
    return records;
}

// Reads every record of the log under a shared lock, so that no line being
// appended or a reset in progress is seen half done.
bool ReadRecords(std::vector<std::string>& records)
{
    // The library stays loaded once loaded (its thread-local text), under the
    // path of its first load: that path may be gone while the configured log
    // is still there.
    const std::string path = programs::MeasurementLogPath(LibraryFolder());
    if (path.empty())
        return false;
    programs::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        records.clear();
        return errno == ENOENT;
    }
    struct stat info;
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxLogBytes)
        return false;
    if (flock(fd.Get(), LOCK_SH) != 0)
        return false;
    std::string text;
    if (!ReadWhole(fd.Get(), text))
        return false;
    records = SplitRecords(text);
    return records.size() <= static_cast<size_t>(INT_MAX);
}

// Takes a fresh snapshot of the log; the caller holds the snapshot's lock.
void Refresh(Snapshot& snapshot)
{
    snapshot.read = true;
    snapshot.ok = ReadRecords(snapshot.records);
    if (!snapshot.ok)
        snapshot.records.clear();
}

}  // namespace

int GetCount(void)
{
    Snapshot& snapshot = Records();
    std::lock_guard<std::mutex> guard(snapshot.lock);
    Refresh(snapshot);
    return snapshot.ok ? static_cast<int>(snapshot.records.size()) : -1;
}

const char* GetLog(int index)
{
    thread_local std::string record;
    Snapshot& snapshot = Records();
    std::lock_guard<std::mutex> guard(snapshot.lock);
    if (!snapshot.read)
        Refresh(snapshot);
    if (index < 0 || static_cast<size_t>(index) >= snapshot.records.size())
        return nullptr;
    record = snapshot.records[static_cast<size_t>(index)];
    return record.c_str();
}
