#pragma once
// What HoldBright and AllowFade share: where the hold is kept and recorded.
//
// One HoldBright process at a time holds the display awake. It keeps an
// exclusive lock of <run folder>/holdbright.lock for as long as it holds, with
// its process id written in the file; AllowFade asks that process to let go
// and waits until the lock is free. Every hold and release is recorded as a
// line in <run folder>/dimming.log (the run folder of RunFolder: the simulated
// notebook's folder there).

#include <string>

namespace programs {

struct DimmingFiles {
    std::string lock;    // holdbright.lock
    std::string record;  // dimming.log
};

// The files in the run folder; false, with a message on stderr naming
// `program`, when the run folder cannot be had.
bool FindDimmingFiles(const char* program, DimmingFiles& files);

// Appends "<event>,<time>,<pid>[,<detail>]" to the record, and echoes it on
// stdout; a record that cannot be written is reported on stderr.
void RecordDimming(const DimmingFiles& files, const std::string& event, long pid, const std::string& detail);

}  // namespace programs
