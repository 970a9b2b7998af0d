#include "platform/PowerSupplies.h"

#include "platform/SysTree.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

enum class Unit { kEnergy, kCharge, kPercent };

wxString Attribute(const wxString& folder, const wxString& name)
{
    return ReadTreeAttribute(wxFileName(folder, name).GetFullPath());
}

// A whole number of at least 0, or -1 when the attribute is absent or holds
// anything else. A value the kernel would never write is logged, so that a
// wrong reading can be traced to its source.
double Count(const wxString& folder, const wxString& name)
{
    const wxString text = Attribute(folder, name);
    if (text.empty())
        return -1.0;
    double value = 0.0;
    const bool digits = std::all_of(text.begin(), text.end(), [](wxUniChar c) { return c.IsAscii() && isdigit(c); });
    if (!digits || !text.ToCDouble(&value)) {
        wxLogVerbose("%s: %s/%s holds '%s', not a whole number of at least 0; ignored", "ReadPowerSupplies", folder,
                     name, text);
        return -1.0;
    }
    return value;
}

double Positive(const wxString& folder, const wxString& name)
{
    const double value = Count(folder, name);
    return value > 0.0 ? value : -1.0;
}

// What one source of a battery (energy_* or charge_*) tells; -1 unknown.
struct Figures {
    double now = -1.0;
    double full = -1.0;  // 0 counts as unknown
    double design = -1.0;

    bool TellsSize() const { return full > 0.0 || design > 0.0; }
};

Figures ReadFigures(const wxString& folder, const wxString& prefix)
{
    Figures figures;
    figures.now = Count(folder, prefix + "_now");
    figures.full = Positive(folder, prefix + "_full");
    figures.design = Positive(folder, prefix + "_full_design");
    return figures;
}

// One battery in its own unit, before the batteries are put on one scale.
struct Battery {
    Unit unit = Unit::kPercent;
    BatteryState state;
    bool sizeKnown = false;
    double volts = -1.0;  // for turning a charge into an energy
};

// Every present battery counts, even one that tells neither its charge nor
// its size (one that reports capacity_level alone, whose levels the kernel
// gives no share of the charge for): its charge is unknown.
void ReadBattery(const wxString& folder, Battery& battery)
{
    const double percent = std::min(Count(folder, "capacity"), 100.0);
    const Figures energy = ReadFigures(folder, "energy");
    const Figures charge = ReadFigures(folder, "charge");
    Figures figures;
    if (energy.TellsSize() || (!charge.TellsSize() && energy.now >= 0.0 && percent > 0.0)) {
        battery.unit = Unit::kEnergy;
        figures = energy;
    } else if (charge.TellsSize() || (charge.now >= 0.0 && percent > 0.0)) {
        battery.unit = Unit::kCharge;
        figures = charge;
    }

    double full = figures.full > 0.0 ? figures.full : figures.design;
    if (full <= 0.0 && figures.now >= 0.0 && percent > 0.0)
        full = figures.now * 100.0 / percent;
    double remaining = figures.now >= 0.0 ? figures.now : -1.0;
    if (remaining < 0.0 && percent >= 0.0 && full > 0.0)
        remaining = percent / 100.0 * full;

    BatteryState& state = battery.state;
    if (full <= 0.0) {
        // Known by its percentage at most: weighed later.
        battery.unit = Unit::kPercent;
        state.fullCharged = 1.0;
        state.chargeKnown = percent >= 0.0;
        state.remaining = state.chargeKnown ? percent / 100.0 : 0.0;
        return;
    }
    battery.sizeKnown = true;
    // A gauge that has not learnt its battery's size yet may report more than
    // the full charge: the battery holds at least that much, and its wear is
    // measured against it.
    full = std::max(full, remaining);
    state.fullCharged = full;
    state.designed = std::max(figures.design, 0.0);
    state.chargeKnown = remaining >= 0.0;
    state.remaining = state.chargeKnown ? remaining : 0.0;
    if (battery.unit == Unit::kCharge) {
        for (const char* voltage : {"voltage_min_design", "voltage_max_design", "voltage_now"}) {
            const double microvolts = Positive(folder, voltage);
            if (microvolts > 0.0) {
                battery.volts = microvolts / 1e6;
                break;
            }
        }
    }
}

void Scale(BatteryState& state, double factor)
{
    state.remaining *= factor;
    state.fullCharged *= factor;
    state.designed *= factor;
}

// Puts every battery on one scale: charges become energies (µAh × V = µWh)
// where the batteries differ in unit, and a battery of unknown size weighs as
// much as the average one of known size.
std::vector<BatteryState> OnOneScale(std::vector<Battery> batteries)
{
    const auto hasUnit = [&](Unit unit) {
        return std::any_of(batteries.begin(), batteries.end(),
                           [&](const Battery& b) { return b.sizeKnown && b.unit == unit; });
    };
    if (hasUnit(Unit::kEnergy) && hasUnit(Unit::kCharge)) {
        for (Battery& battery : batteries) {
            if (battery.unit != Unit::kCharge)
                continue;
            if (battery.volts > 0.0)
                Scale(battery.state, battery.volts);
            else
                battery.sizeKnown = false;
        }
    }
    double sizes = 0.0;
    int known = 0;
    for (const Battery& battery : batteries) {
        if (battery.sizeKnown) {
            sizes += battery.state.fullCharged;
            ++known;
        }
    }
    const double weight = known > 0 ? sizes / known : 1.0;
    std::vector<BatteryState> states;
    for (Battery& battery : batteries) {
        if (!battery.sizeKnown)
            Scale(battery.state, weight / battery.state.fullCharged);
        states.push_back(battery.state);
    }
    return states;
}

bool BelongsToSystem(const wxString& folder)
{
    return Attribute(folder, "scope") != "Device";
}

bool IsSystemBattery(const wxString& folder)
{
    return Attribute(folder, "type") == "Battery" && Attribute(folder, "present") != "0" && BelongsToSystem(folder);
}

bool IsSystemLine(const wxString& folder)
{
    const wxString type = Attribute(folder, "type");
    return (type == "Mains" || type == "USB") && BelongsToSystem(folder);
}

}  // namespace

bool NaturalLess(const wxString& a, const wxString& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.length() && j < b.length()) {
        const bool digitA = a[i].IsAscii() && isdigit(a[i]);
        const bool digitB = b[j].IsAscii() && isdigit(b[j]);
        if (digitA && digitB) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.length() && a[endA].IsAscii() && isdigit(a[endA]))
                ++endA;
            while (endB < b.length() && b[endB].IsAscii() && isdigit(b[endB]))
                ++endB;
            // Leading zeros aside, the longer run is the larger number.
            wxString runA = a.Mid(i, endA - i);
            wxString runB = b.Mid(j, endB - j);
            runA.erase(0, std::min(runA.find_first_not_of('0'), runA.length() - 1));
            runB.erase(0, std::min(runB.find_first_not_of('0'), runB.length() - 1));
            if (runA.length() != runB.length())
                return runA.length() < runB.length();
            if (runA != runB)
                return runA < runB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    if (a.length() - i != b.length() - j)
        return a.length() - i < b.length() - j;
    return a < b;
}

PowerReport ReadPowerSupplies(const wxString& root)
{
    PowerReport report;
    if (!wxFileName::DirExists(root))
        return report;
    report.deviceListObtained = true;

    std::vector<wxString> names = TreeEntries(root);
    std::sort(names.begin(), names.end(), &NaturalLess);

    bool lineKnown = false;
    bool lineOnline = false;
    bool discharging = false;
    std::vector<Battery> batteries;
    for (const wxString& name : names) {
        const wxString folder = wxFileName(root, name).GetFullPath();
        if (IsSystemLine(folder)) {
            const double online = Count(folder, "online");
            lineKnown = lineKnown || online >= 0.0;
            lineOnline = lineOnline || online > 0.0;
            continue;
        }
        if (!IsSystemBattery(folder))
            continue;
        Battery battery;
        ReadBattery(folder, battery);
        batteries.push_back(battery);
        discharging = discharging || Attribute(folder, "status") == "Discharging";
    }
    report.batteries = OnOneScale(std::move(batteries));
    report.acLineStatus = lineKnown ? (lineOnline ? 1 : 0) : 255;
    if (report.HasBattery())
        report.onAc = lineKnown ? lineOnline : !discharging;
    return report;
}

}  // namespace platform
