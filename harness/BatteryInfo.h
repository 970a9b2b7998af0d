#pragma once
// The batteries of the machine at one moment: whether the list of batteries
// could be read, whether there is one, whether they run on external power,
// and per battery (counted from 1; 0 means all of them) the charge ratio and
// the wear. Each refresh asks the platform afresh, so one object can be
// refreshed again and again. Use it on the GUI thread.
//
// A charge that cannot be read is unknown, never 0: messages carry it by
// leaving its key out, and their readers skip the reading.

#include "harness/MessageData.h"
#include "platform/Platform.h"

#include <cstddef>
#include <optional>

class BatteryInfo {
public:
    // Asks the platform; false when the list of batteries could not be read
    // or there is no battery.
    bool Refresh();

    bool IsValid() const { return valid_; }
    bool HasBattery() const { return report_.HasBattery(); }
    // The batteries' power state after the last refresh that found one; as
    // set before (true unless SetOnAC said otherwise) on a machine without.
    bool IsOnAC() const { return onAc_; }
    void SetOnAC(bool onAc) { onAc_ = onAc; }
    size_t GetCount() const { return report_.batteries.size(); }

    // What the battery holds over what it holds when full (index 0: over all
    // batteries whose charge is known); none when unknown. An index above
    // the count is refused with an error and answers none.
    std::optional<double> GetChargeRatio(size_t index) const;
    // The share of the designed capacity that the battery (index 0: all
    // batteries together) has lost, never below 0; 0 when the designed
    // capacity is unknown. An index above the count is refused as above.
    double GetWear(size_t index) const;

private:
    bool Exists(size_t index, const char* caller) const;

    platform::PowerReport report_;
    bool valid_ = false;
    bool onAc_ = true;
};

// Sets `key` to the charge, or leaves it out when the charge is unknown.
void WriteCharge(MessageData& message, const wxString& key, std::optional<double> charge);
