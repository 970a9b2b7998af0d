/*
 * Loads the measurement-log library once per instance and reads records through two exported
 * functions looked up on each call: GetCount for the number of records and GetLog for each record
 * by index. CountRecords is the shared gate whose -1 makes IsLoaded false and GetLogArray empty.
 * GenerateScore builds on GetLogArray's MEASURE records, keeping one runtime per operation id
 * before dividing the calibration by their sum.
 */
#include "harness/Logger.h"

#include "core/NumberText.h"
#include "core/Utils.h"

#include <wx/log.h>

#include <cmath>
#include <unordered_map>

namespace {

// Bucket-count hint of the operation table: a scenario measures a few dozen operations.
constexpr size_t kOperationHint = 100;

}  // namespace

Logger::Logger() : Logger(InstalledLibraryPath()) {}

Logger::Logger(const wxString& libraryPath) : library_(libraryPath)
{
    // A load failure is only logged; every later call reports it through CountRecords returning
    // -1.
    if (!library_.IsLoaded())
        wxLogVerbose("%s: %s", "Logger::Logger", library_.Error());
}

Logger::~Logger() = default;

wxString Logger::InstalledLibraryPath()
{
    return ExpandEnvVars("%BENCHMARK_DIR%/bin/libQuillbox.so");
}

int Logger::CountRecords(const char* caller)
{
    if (!library_.IsLoaded()) {
        wxLogVerbose("%s: failed to load Logger library", caller);
        return -1;
    }
    const auto getCount = reinterpret_cast<GetCountFunction>(library_.Find("GetCount"));
    if (!getCount) {
        wxLogVerbose("%s: could not find GetCount symbol in Logger library", caller);
        return -1;
    }
    const int count = getCount();
    // A -1 from the library itself is passed on unchanged, so callers cannot tell it apart from a
    // missing library.
    if (count == -1)
        wxLogVerbose("%s: the Logger library cannot read the measurement log", caller);
    return count;
}

bool Logger::IsLoaded()
{
    return CountRecords("Logger::IsLoaded") != -1;
}

wxArrayString Logger::GetLogArray(const wxString& filter)
{
    const char* const where = "Logger::GetLogArray";
    wxArrayString records;
    const int count = CountRecords(where);
    if (count == -1)
        return records;
    const auto getLog = reinterpret_cast<GetLogFunction>(library_.Find("GetLog"));
    if (!getLog) {
        wxLogVerbose("%s: could not find GetLog symbol in Logger library", where);
        return records;
    }
    for (int index = 0; index < count; ++index) {
        const char* text = getLog(index);
        // An unreadable record is skipped, so the result can hold fewer entries than count.
        if (!text) {
            wxLogVerbose("%s: record %d cannot be read from the Logger library", where, index);
            continue;
        }
        const wxString record = platform::OutsideLibrary::TextFrom(text);
        // The kind is the text before the first comma, so "MEASURE,t,open,7,250" matches the
        // filter "MEASURE".
        if (filter.empty() || record.BeforeFirst(',') == filter)
            records.Add(record);
    }
    return records;
}

double Logger::GenerateScore(int calibration, int expected, bool lenient)
{
    const char* const where = "Logger::GenerateScore";
    std::unordered_map<int, int> runtimes(kOperationHint);
    for (const wxString& record : GetLogArray("MEASURE")) {
        const wxArrayString fields = SplitString(record, ",");
        int opid = 0;
        int runtime = 0;
        // Fields are indexed from 0 starting at the kind, so the operation id is fields[3] and the
        // runtime fields[4]; a record with fewer fields fails the whole score.
        if (fields.size() < 4 || !numbertext::WholeInt(fields[3], opid)) {
            wxLogVerbose("%s: failed to convert OPID to integer", where);
            return -1;
        }
        if (fields.size() < 5 || !numbertext::WholeInt(fields[4], runtime)) {
            wxLogVerbose("%s: failed to convert runtime to integer", where);
            return -1;
        }
        if (runtime < 0) {
            wxLogVerbose("%s: negative runtime %d for OPID %d", where, runtime, opid);
            return -1;
        }
        if (runtimes.count(opid) != 0) {
            if (!lenient) {
                wxLogVerbose("%s: duplicate OPID %d found", where, opid);
                return -1;
            }
            wxLogWarning("%s: duplicate OPID %d found", where, opid);
        }
        runtimes[opid] = runtime;
    }

    const int got = static_cast<int>(runtimes.size());
    // The count compared is of distinct operation ids, so in lenient mode two records with one id
    // count once.
    if (expected > 0 && expected != got) {
        if (!lenient) {
            wxLogVerbose("%s: incorrect number of measurements: got %d, expected %d", where, got, expected);
            return -1;
        }
        wxLogWarning("%s: incorrect number of measurements: got %d, expected %d", where, got, expected);
    }
    if (runtimes.empty())
        return 0.0;

    // The sum of many 32-bit runtimes needs more than 32 bits.
    long long sum = 0;
    for (const auto& entry : runtimes)
        sum += entry.second;
    if (sum == 0) {
        wxLogVerbose("%s: the measured runtimes add up to 0", where);
        return -1;
    }
    // Rounded half up to three decimals; truncated in double precision, as a
    // large calibration over a small sum exceeds any 32-bit integer.
    const double scaled = static_cast<double>(calibration) / static_cast<double>(sum) * 1000.0 * 1000.0 + 0.5;
    // For calibration 1000 and runtimes adding up to 3000: 1000 / 3000 x 10^6 + 0.5 = 333333.83,
    // which truncates to 333333 and, divided by 1000, gives 333.333.
    return std::trunc(scaled) / 1000.0;
}
