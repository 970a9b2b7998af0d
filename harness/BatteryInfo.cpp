/*
 * Answers per-battery or combined charge and wear from one stored platform power report: index 0
 * combines all batteries, index n takes entry n-1 of the report's battery list.
 */
#include "harness/BatteryInfo.h"

#include <wx/log.h>

namespace {

// Clamped at 0, so a battery reporting more full capacity than designed shows no wear; for example
// designed 50 and full 40 give 0.2, while full 55 gives 0.
double Wear(double designed, double fullCharged)
{
    if (designed <= 0.0)
        return 0.0;
    const double wear = (designed - fullCharged) / designed;
    return wear < 0.0 ? 0.0 : wear;
}

}  // namespace

bool BatteryInfo::Refresh()
{
    report_ = platform::Power().Query();
    valid_ = report_.deviceListObtained;
    // onAc_ is taken over only when a battery was found, so a machine without one keeps the value
    // set earlier.
    if (!valid_ || !report_.HasBattery())
        return false;
    onAc_ = report_.onAc;
    return true;
}

bool BatteryInfo::Exists(size_t index, const char* caller) const
{
    // Valid indices run from 0 to the count, since 0 is the total and batteries start at 1.
    if (index <= GetCount())
        return true;
    wxLogError("%s: there is no battery %zu (the machine has %zu)", caller, index, GetCount());
    return false;
}

std::optional<double> BatteryInfo::GetChargeRatio(size_t index) const
{
    if (!Exists(index, "BatteryInfo::GetChargeRatio"))
        return std::nullopt;
    return index == 0 ? report_.Level() : report_.batteries[index - 1].Charge();
}

double BatteryInfo::GetWear(size_t index) const
{
    if (!Exists(index, "BatteryInfo::GetWear"))
        return 0.0;
    if (index > 0) {
        const platform::BatteryState& battery = report_.batteries[index - 1];
        wxLogVerbose("****** %.2f - %.2f / %.2f", battery.designed, battery.fullCharged, battery.designed);
        return Wear(battery.designed, battery.fullCharged);
    }
    double designed = 0.0;
    double fullCharged = 0.0;
    // A battery that does not tell its designed capacity has no wear to add.
    for (const platform::BatteryState& battery : report_.batteries) {
        if (battery.designed <= 0.0)
            continue;
        // Capacities are summed before dividing, so batteries of 50/40 and 30/30 give (80-70)/80 =
        // 0.125 rather than an average of the two ratios.
        designed += battery.designed;
        fullCharged += battery.fullCharged;
    }
    wxLogVerbose("Battery Wear: %.2f - %.2f / %.2f", designed, fullCharged, designed);
    return Wear(designed, fullCharged);
}

void WriteCharge(MessageData& message, const wxString& key, std::optional<double> charge)
{
    if (charge)
        message.SetDouble(key, *charge);
}
