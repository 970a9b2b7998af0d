/*
 * Checks and performs a reboot or a power off through the platform power service, with kind_
 * choosing both the calls and the wording. Possible fills refusal only when it returns false; Go
 * returns quietly on success and otherwise logs and keeps the reason for Failure.
 */
#include "harness/MachineTransition.h"

#include "platform/Platform.h"

#include <wx/log.h>

bool MachineTransition::Possible(wxString& refusal) const
{
    platform::IPower& power = platform::Power();
    wxString why;
    if (kind_ == Kind::kReboot ? power.CanReboot(why) : power.CanPowerOff(why))
        return true;
    refusal = wxString::Format(kind_ == Kind::kReboot ? "The machine cannot restart: %s"
                                                      : "The machine cannot turn off: %s",
                               why);
    return false;
}

void MachineTransition::Go(const char* failureLine)
{
    platform::IPower& power = platform::Power();
    wxString why;
    if (kind_ == Kind::kReboot ? power.Reboot(why) : power.PowerOff(why))
        return;
    wxLogError("%s: %s", failureLine, why);
    failure_ = wxString::Format(kind_ == Kind::kReboot ? "The machine did not restart: %s"
                                                       : "The machine did not turn off: %s",
                                why);
}
