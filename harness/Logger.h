#pragma once
// Reader of the measurement log that the workload scripts write while a
// scenario runs, and the scenario's score computed from it.
//
// The records are held by the measurement-log library of the installation
// (bin/libQuillbox.so), loaded by its absolute path, never through the
// library search path. Each record is one line of comma-separated fields, its
// kind first:
//   MEASURE,<time>,<operation>,<opid>,<runtime>   one measured operation
//   ERROR,<time>,<source>,<code>,<message>        why a script failed
// The scripts write them with bin/quillbox-log; the first script of a
// scenario's "scripts" section empties the log, so each pass is scored alone.

#include "platform/OutsideLibrary.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class Logger {
public:
    // Loads the installation's library, %BENCHMARK_DIR%/bin/libQuillbox.so.
    Logger();
    // Loads the library at `libraryPath`, which must be absolute.
    explicit Logger(const wxString& libraryPath);
    virtual ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // True when the library is loaded, exports GetCount, and can read its records.
    bool IsLoaded();

    // The records whose kind (the text up to the first comma) equals `filter`,
    // in the library's order; every record for the empty filter. Empty when
    // the library is not usable.
    wxArrayString GetLogArray(const wxString& filter);

    // The score of the MEASURE records: calibration / (sum of the runtimes)
    // x 1000, rounded half up to three decimals; 0 when there are no records.
    // -1 when a record is malformed or has a negative runtime, when all
    // runtimes are 0, or, unless `lenient`, when an operation id repeats or
    // the number of operations differs from `expected` (compared only when
    // `expected` is above 0). Lenient mode warns about the last two and goes
    // on, a repeated id's later runtime counting.
    double GenerateScore(int calibration, int expected, bool lenient);

    // The library's path in the installation named by BENCHMARK_DIR.
    static wxString InstalledLibraryPath();

private:
    using GetCountFunction = int (*)();
    using GetLogFunction = const char* (*)(int);

    // The number of records, or -1 (with the verbose messages of `caller`)
    // when the library is not usable.
    int CountRecords(const char* caller);

    platform::OutsideLibrary library_;
};
