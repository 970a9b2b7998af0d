#pragma once
// The batteries and the external power of a Linux machine as the kernel's
// power-supply class shows them (/sys/class/power_supply/<supply>/<attribute>,
// each entry usually a symbolic link into the device tree).
//
// Units are the kernel's: energy_* in µWh, charge_* in µAh, voltage_* in µV,
// capacity in percent. Every attribute is a whole number of at least 0; any
// other text ("nan", "-1", "12.5") is refused as if the attribute were absent.
//
// Batteries are the supplies of type "Battery" that are present and belong to
// the system (scope "Device" marks a mouse's or a headset's battery); they are
// listed in the natural order of their names (BAT2 before BAT10). A battery's
// figures come from one unit: energy_* when they tell its size, else charge_*.
// A full value of 0 or none falls back to the design value, then to what
// capacity makes of the present value; the present value, when missing, comes
// from capacity. When batteries report in different units, charges are turned
// into energies with the battery's design voltage, else its present voltage.
// A battery whose size stays unknown (capacity alone) weighs as much as the
// average battery of known size, so its percentage is not taken for a size.
//
// External power: a supply of type "Mains" or "USB" of the system with a
// readable "online" (1, or 2 for a programmable USB port) tells it; without
// one the batteries do, and any battery that discharges means on battery.

#include "platform/Platform.h"

namespace platform {

// Reads the tree below `root`; a report whose device list was not obtained
// when `root` cannot be listed.
PowerReport ReadPowerSupplies(const wxString& root);

// Orders names with their digit runs compared as numbers: "BAT2" < "BAT10".
bool NaturalLess(const wxString& a, const wxString& b);

}  // namespace platform
