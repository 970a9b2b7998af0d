#pragma once
// The battery level of the battery phase, read so that it stays comparable
// from the first reading to the last. The batteries that count are fixed by
// the phase's first reading in which every battery present has a known
// charge; until then a reading is skipped (none) and says why, so that a
// battery unreadable at that moment is never left out of the whole phase.
// From then on the level is taken only when each of them can be read: a
// reading in which one is unknown for a moment is skipped, never taken over
// the others, which would drop or raise the level at once. A battery that
// appears or goes away during the phase changes what the level measures:
// every reading from then on fails with 1016 and says why.

#include "platform/Platform.h"

#include <optional>

#include <wx/string.h>

class BatteryPhaseReading {
public:
    struct Reading {
        std::optional<double> level;  // none: the reading is skipped
        int status = 0;               // 1016 once the batteries changed
        wxString problem;             // why the level is none, or the status set
    };

    Reading Read(const platform::PowerReport& report);
    // A new battery phase: the next complete reading fixes the batteries again.
    void Reset() { counted_.reset(); }

private:
    std::optional<size_t> counted_;  // the batteries of the phase, once fixed
};
