/*
 * Keeps battery readings as a log with one line per record, each line being "end entries digest".
 * Each digest hashes the previous line's digest, a key digest and the line's fields, so every line
 * depends on all the lines before it. Load parses and optionally verifies the file, stops at the
 * first bad line, and stores the tail state: path, record count, last digest and byte length.
 * Append uses that tail state to chain and place the next line, and Rewrite replaces the whole
 * file and sets the same state. Append fails until Load or Rewrite has set a path.
 */
#include "controller/BatteryReadingsFile.h"

#include "core/Crypto.h"
#include "core/KeyFile.h"
#include "platform/AtomicFile.h"

#include <wx/arrstr.h>
#include <wx/log.h>

#include <algorithm>
#include <fstream>

namespace {

constexpr int kSignatureKey = 4;
// This marker is written for an invalid end time and read back as a default-constructed
// wxDateTime.
constexpr const char* kUnsetEnd = "-";
// Far beyond any run (a 10-hour run at a reading every 2 seconds keeps about
// 200 KB): a larger file is not read into memory.
constexpr std::streamoff kMaxFileSize = 64 * 1024 * 1024;

wxString FormatEnd(const wxDateTime& end)
{
    // A valid end is written as whole seconds from GetTicks.
    return end.IsValid() ? wxString::Format("%lld", static_cast<long long>(end.GetTicks())) : wxString(kUnsetEnd);
}

bool ParseEnd(const wxString& text, wxDateTime& end)
{
    if (text == kUnsetEnd) {
        end = wxDateTime();
        return true;
    }
    long long seconds = 0;
    // Only plain digits are accepted, so "-5", "+5" and " 5" are all rejected, as is an empty
    // field.
    if (text.empty() || text.find_first_not_of("0123456789") != wxString::npos || !text.ToLongLong(&seconds))
        return false;
    end = wxDateTime(static_cast<time_t>(seconds));
    return true;
}

bool IsReadings(const wxString& entries)
{
    // Entries may hold no whitespace, because spaces separate the three fields of a line.
    return entries.find_first_of(" \t\r\n") == wxString::npos;
}

// The fields of one line: end, entries, digest; false when it has other.
bool SplitLine(const std::string& line, wxString& end, wxString& entries, wxString& digest)
{
    // The fields are split at the first and last space, so a line needs at least two spaces. For
    // example, "- a,b H" gives end "-", entries "a,b" and digest "H"; an empty entries field
    // appears as two adjacent spaces.
    const size_t first = line.find(' ');
    const size_t last = line.rfind(' ');
    if (first == std::string::npos || first == last)
        return false;
    end = wxString::FromUTF8(line.substr(0, first));
    entries = wxString::FromUTF8(line.substr(first + 1, last - first - 1));
    digest = wxString::FromUTF8(line.substr(last + 1));
    return IsReadings(entries);
}

}  // namespace

wxString BatteryReadingsFile::KeyDigest()
{
    return KeyDigestHex(GetKey(kSignatureKey));
}

std::string BatteryReadingsFile::Line(const wxString& previous, const Record& record, const wxString& key,
                                      wxString& digest)
{
    const wxString fields = FormatEnd(record.end) + " " + record.entries;
    // The first line chains from an empty previous digest, so reordering, removing or editing any
    // line changes every digest after it.
    digest = StringSha1(previous + "\n" + key + "\n" + fields);
    return (fields + " " + digest + "\n").utf8_string();
}

bool BatteryReadingsFile::ReadBytes(const wxString& path, const char* where, std::string& bytes)
{
    // The file is opened at its end so that tellg gives its size. A file over the limit, or one
    // that cannot be opened, is not read.
    std::ifstream in(path.fn_str(), std::ios::binary | std::ios::ate);
    bool read = in && in.tellg() <= kMaxFileSize;
    if (read) {
        bytes.assign(static_cast<size_t>(in.tellg()), '\0');
        in.seekg(0);
        read = static_cast<bool>(in.read(&bytes[0], static_cast<std::streamsize>(bytes.size())));
    }
    if (!read)
        wxLogError("%s: unable to read battery readings file %s", where, path);
    return read;
}

bool BatteryReadingsFile::Load(const wxString& path, const Mark& mark, bool verify, std::vector<Record>& records)
{
    const char* where = "BatteryReadingsFile::Load";
    std::string bytes;
    if (!ReadBytes(path, where, bytes))
        return false;

    records.clear();
    const wxString key = KeyDigest();
    wxString digest;
    uint64_t length = 0;
    bool leftOut = false;
    // A final line without a newline is treated as torn.
    while (length < bytes.size()) {
        const int number = static_cast<int>(records.size()) + 1;
        const size_t newline = bytes.find('\n', length);
        Record record;
        wxString end, stored, expected;
        bool good = newline != std::string::npos &&
                    SplitLine(bytes.substr(length, newline - length), end, record.entries, stored) &&
                    ParseEnd(end, record.end);
        if (good) {
            Line(digest, record, key, expected);
            // Without verify, each line only has to parse, but the chain still continues from the
            // stored digest.
            good = !verify || expected == stored;
        }
        if (!good) {
            wxLogWarning("%s: battery readings file %s: line %d is torn or does not verify; it and whatever "
                         "follows it are dropped",
                         where, path, number);
            // leftOut records that a complete line was rejected. A torn final line without a
            // newline leaves it false.
            leftOut = newline != std::string::npos;
            break;
        }
        records.push_back(record);
        digest = stored;
        length = newline + 1;
        // The state file's mark says that line number mark.records must end with mark.digest; a
        // mismatch fails the whole load and changes no state.
        if (number == mark.records && digest != mark.digest) {
            wxLogError("%s: battery readings file %s does not match its state file", where, path);
            return false;
        }
    }
    path_ = path;
    records_ = static_cast<int>(records.size());
    digest_ = digest;
    // This is the byte offset just past the last good line, and Append passes it to AppendToLog.
    length_ = length;
    // For example, a mark of 10 records with 7 lines kept gives 3 missing.
    missing_ = std::max(0, mark.records - records_);
    leftOut_ = leftOut;
    return true;
}

// Neither verifies digests nor stops at a bad line; lines that do not split are skipped, and a
// file that cannot be read counts 0.
int BatteryReadingsFile::CountSavedReadings(const wxString& path)
{
    std::string bytes;
    if (!ReadBytes(path, "BatteryReadingsFile::CountSavedReadings", bytes))
        return 0;
    int readings = 0;
    for (size_t start = 0, newline = bytes.find('\n'); newline != std::string::npos;
         start = newline + 1, newline = bytes.find('\n', start)) {
        wxString end, entries, digest;
        if (SplitLine(bytes.substr(start, newline - start), end, entries, digest))
            readings += CountReadings(entries);
    }
    return readings;
}

wxString BatteryReadingsFile::JoinEntries(const std::vector<Record>& records)
{
    wxString points;
    for (const Record& record : records) {
        // Records with empty entries are skipped so that the joined text has no doubled commas.
        if (record.entries.empty())
            continue;
        if (!points.empty())
            points << ",";
        points << record.entries;
    }
    return points;
}

int BatteryReadingsFile::CountReadings(const wxString& points)
{
    const wxArrayString fields = wxSplit(points, ',', '\0');
    int readings = 0;
    // Entries are read as comma-separated pairs, and the second field of each pair is tested. For
    // example, "a,x,b,i,c,y" counts 2, because the pair tagged "i" is left out.
    for (size_t i = 1; i < fields.size(); i += 2) {
        if (fields[i] != "i")
            ++readings;
    }
    return readings;
}

bool BatteryReadingsFile::Rewrite(const wxString& path, const std::vector<Record>& records)
{
    const wxString key = KeyDigest();
    wxString digest, error;
    std::string lines;
    for (const Record& record : records)
        lines += Line(wxString(digest), record, key, digest);
    if (!platform::WriteFileAtomically(path, lines, 0644, &error)) {
        wxLogError("%s: %s", "BatteryReadingsFile::Rewrite", error);
        return false;
    }
    path_ = path;
    records_ = static_cast<int>(records.size());
    digest_ = digest;
    length_ = lines.size();
    leftOut_ = false;
    return true;
}

bool BatteryReadingsFile::Append(const Record& record)
{
    wxString digest, error;
    const std::string line = Line(digest_, record, KeyDigest(), digest);
    // An empty path means neither Load nor Rewrite has succeeded yet.
    if (path_.empty() || !platform::AppendToLog(path_, length_, line, &error)) {
        wxLogError("%s: %s", "BatteryReadingsFile::Append", path_.empty() ? wxString("no readings file") : error);
        return false;
    }
    // The tail state moves on only after the write succeeds, so after a failure the same line can
    // be rebuilt and appended again.
    ++records_;
    digest_ = digest;
    length_ += line.size();
    return true;
}
