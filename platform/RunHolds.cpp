/*
 * Takes logind's lid-switch lock and the idle inhibitors for a run, logging how each went. A hold
 * already kept is reported as held without asking again, and a failed one is tried anew on the
 * next call.
 */
#include "platform/RunHolds.h"

#include <wx/log.h>

namespace platform {

namespace {

constexpr const char* kWho = "Tidewell 2014";

}  // namespace

bool LinuxRunHolds::HoldLidSwitch()
{
    if (lid_ && lid_->IsHeld())
        return true;
    // Replaces an earlier attempt that is not held.
    lid_ = std::make_unique<LogindLock>("handle-lid-switch", kWho,
                                        "A battery-life measurement runs with the lid as it is");
    if (lid_->IsHeld()) {
        wxLogVerbose("%s: closing the lid is ignored until the run ends", "LinuxRunHolds::HoldLidSwitch");
        return true;
    }
    wxLogWarning("%s: %s; closing the lid may suspend the machine", "LinuxRunHolds::HoldLidSwitch",
                 wxString::FromUTF8(lid_->Problem()));
    return false;
}

bool LinuxRunHolds::RequireSystemAndDisplay()
{
    if (awake_ && !awake_->Held().empty())
        return true;
    awake_ = std::make_unique<IdleInhibitor>(kWho, "A battery-life measurement is running");
    // Each problem is only a warning, because some inhibitors may still be held; only an empty
    // Held() fails the call.
    for (const std::string& problem : awake_->Problems())
        wxLogWarning("%s: %s", "LinuxRunHolds::RequireSystemAndDisplay", wxString::FromUTF8(problem));
    const std::string held = awake_->Held();
    if (held.empty()) {
        wxLogError("%s: nothing keeps the system and the display awake", "LinuxRunHolds::RequireSystemAndDisplay");
        return false;
    }
    wxLogVerbose("%s: the system and the display are required from now on (%s)",
                 "LinuxRunHolds::RequireSystemAndDisplay", wxString::FromUTF8(held));
    return true;
}

}  // namespace platform
