#pragma once
// The battery of the simulated notebook: one small key=value file,
// "<machine folder>/battery.ini", that the machine's programs, its driver
// (tests/e2e/simulated-notebook) and the installation's Unplug hook share:
//
//   present=1            a battery is in the machine (0: a desktop)
//   charge=0.8           share of a full battery at the time of `stamp`, 0 to 1
//   plugged=0            the power cord is in
//   drainperminute=0.01  share of a full battery used per minute while unplugged
//   wear=0.1             share of the designed capacity the battery has lost
//   suspendat=0.05       the system announces a suspend at or below this charge
//                        while unplugged (a notebook's critical battery level)
//   stamp=1400000000     seconds since 1970 (UTC) when `charge` was true
//
// While unplugged the charge drains with real time, computed from the stamp,
// so no process has to run for it; while plugged it stays as it is. Whoever
// changes the file brings the charge up to date and sets a new stamp first
// (a plugged battery's stored charge is always up to date). Numbers are
// written in the C locale; lines starting with "#" are comments.

#include <wx/string.h>

namespace platform {

class SimulatedBattery {
public:
    bool present = true;
    double charge = 1.0;
    bool plugged = true;
    double drainPerMinute = 0.01;
    double wear = 0.0;
    double suspendAt = 0.05;
    double stamp = 0.0;

    // The file of the battery in a machine folder.
    static wxString FileIn(const wxString& machineFolder);

    // Replaces the fields from the file; false with a log line when it cannot
    // be read or a line or value is malformed (the fields are then unchanged).
    bool Load(const wxString& file);
    // Saves atomically; false with a log line on failure.
    bool Save(const wxString& file) const;

    // The charge at `now` (seconds since 1970): drained since the stamp while
    // unplugged, never below 0.
    double ChargeAt(double now) const;
    // Brings the charge up to `now`, then plugs or unplugs.
    void SetPlugged(bool plugged, double now);
    // Sets the charge as it is at `now` (clamped to 0 to 1).
    void SetCharge(double charge, double now);

    // Seconds since 1970 by the system clock.
    static double Now();
};

}  // namespace platform
