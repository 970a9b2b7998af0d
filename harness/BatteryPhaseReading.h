#pragma once
// The battery level of the battery phase, read so that it stays comparable
// from the first reading to the last. The batteries that count are those
// whose charge was known at the phase's first reading; the level is taken
// over them alone, and only when each of them can be read: a reading in
// which one is unknown for a moment is skipped (none), never taken over the
// others, which would drop or raise the level at once. A battery that
// appears or goes away during the phase changes what the level measures:
// every reading from then on fails with 1016 and says why.

#include "platform/Platform.h"

#include <optional>
#include <vector>

#include <wx/string.h>

class BatteryPhaseReading {
public:
    struct Reading {
        std::optional<double> level;  // none: the reading is skipped
        int status = 0;               // 1016 once the batteries changed
        wxString problem;             // why the level is none, or the status set
    };

    Reading Read(const platform::PowerReport& report);
    // A new battery phase: the next reading decides again which batteries count.
    void Reset() { counted_.reset(); }

private:
    std::optional<std::vector<bool>> counted_;
};
