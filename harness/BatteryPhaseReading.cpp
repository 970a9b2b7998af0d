#include "harness/BatteryPhaseReading.h"

namespace {

constexpr int kBatteryStatusError = 1016;

}  // namespace

BatteryPhaseReading::Reading BatteryPhaseReading::Read(const platform::PowerReport& report)
{
    Reading reading;
    const std::vector<platform::BatteryState>& batteries = report.batteries;
    if (!counted_) {
        std::vector<bool> known;
        for (const platform::BatteryState& battery : batteries)
            known.push_back(battery.chargeKnown);
        reading.level = report.Level();
        // Decided on the first reading that gives a level.
        if (reading.level)
            counted_ = known;
        else
            reading.problem = "no battery's charge could be read; the reading is skipped";
        return reading;
    }
    if (batteries.size() != counted_->size()) {
        reading.status = kBatteryStatusError;
        reading.problem = wxString::Format(
            "the machine had %zu batteries when the battery phase began and has %zu now; its battery level no "
            "longer measures the same batteries",
            counted_->size(), batteries.size());
        return reading;
    }
    platform::PowerReport counted;
    for (size_t i = 0; i < batteries.size(); ++i) {
        if (!(*counted_)[i])
            continue;
        if (!batteries[i].chargeKnown) {
            reading.problem = wxString::Format("the charge of battery %zu could not be read; the reading is skipped",
                                               i + 1);
            return reading;
        }
        counted.batteries.push_back(batteries[i]);
    }
    reading.level = counted.Level();
    return reading;
}
