/*
 * Turns each power report into a battery-phase reading, keeping in counted_ the battery count of
 * the first complete reading and checking every later report against it; Reset clears that count
 * for a new phase.
 */
#include "harness/BatteryPhaseReading.h"

namespace {

constexpr int kBatteryStatusError = 1016;

// The first battery whose charge is unknown, counting from 1; 0 when none is.
size_t FirstUnknown(const std::vector<platform::BatteryState>& batteries)
{
    for (size_t i = 0; i < batteries.size(); ++i) {
        if (!batteries[i].chargeKnown)
            return i + 1;
    }
    return 0;
}

}  // namespace

BatteryPhaseReading::Reading BatteryPhaseReading::Read(const platform::PowerReport& report)
{
    Reading reading;
    const std::vector<platform::BatteryState>& batteries = report.batteries;
    // Checked before the unknown charges, so a changed count is reported with status 1016 even
    // when a charge is also unreadable; counted_ keeps the fixed value.
    if (counted_ && batteries.size() != *counted_) {
        reading.status = kBatteryStatusError;
        reading.problem = wxString::Format(
            "the machine had %zu batteries when the battery phase began and has %zu now; its battery level no "
            "longer measures the same batteries",
            *counted_, batteries.size());
        return reading;
    }
    if (const size_t unknown = FirstUnknown(batteries)) {
        // The text tells whether the batteries are already fixed, since before that the count is
        // still open.
        reading.problem = counted_ ? wxString::Format(
                                         "the charge of battery %zu could not be read; the reading is skipped", unknown)
                                   : wxString::Format("the charge of battery %zu of %zu could not be read; the "
                                                      "batteries of the battery phase are not fixed yet and the "
                                                      "reading is skipped",
                                                      unknown, batteries.size());
        return reading;
    }
    reading.level = report.Level();
    if (!reading.level) {
        reading.problem = "no battery's charge could be read; the reading is skipped";
        return reading;
    }
    // Reached only with every charge known and a level, so only a complete reading fixes the
    // count; later complete readings set it to the same value.
    counted_ = batteries.size();
    return reading;
}
