/*
 * Builds the two paths HoldBright and AllowFade agree on from the run folder, and writes each hold
 * or release event both to stdout and to the shared record.
 */
#include "helpers/Dimming.h"

#include "helpers/ProgramSupport.h"

#include <cstdio>

namespace programs {

bool FindDimmingFiles(const char* program, DimmingFiles& files)
{
    std::string error;
    const std::string folder = RunFolder(error);
    if (folder.empty()) {
        std::fprintf(stderr, "%s: no folder for the display hold: %s\n", program, error.c_str());
        return false;
    }
    files.lock = folder + "/holdbright.lock";
    files.record = folder + "/dimming.log";
    return true;
}

void RecordDimming(const DimmingFiles& files, const std::string& event, long pid, const std::string& detail)
{
    std::string line = event + "," + UtcTimestamp() + "," + std::to_string(pid);
    if (!detail.empty())
        line += "," + detail;
    std::printf("%s\n", line.c_str());
    // Flushed at once because HoldBright points stdout at /dev/null right after its first record,
    // and text still buffered then would never reach the caller.
    std::fflush(stdout);
    std::string error;
    if (!AppendLine(files.record, line, error))
        std::fprintf(stderr, "dimming record: %s\n", error.c_str());
}

}  // namespace programs
