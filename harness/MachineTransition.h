#pragma once
// A reboot or a power off of the machine under test, as the actions that
// promise one ask for it: first whether the system would accept it (so that
// no answer promises what the machine will not do), then the request itself,
// after the answer has gone out. A request that fails keeps its reason, which
// the Harness tells the controller at its next connection.

#include <wx/string.h>

class MachineTransition {
public:
    enum class Kind { kReboot, kPowerOff };

    explicit MachineTransition(Kind kind) : kind_(kind) {}

    // True when the system would accept it now; otherwise `refusal` says
    // what stands in the way, as the answer tells it.
    bool Possible(wxString& refusal) const;
    // Asks the system for it, which may end this program; a failure is
    // logged after `failureLine` and kept.
    void Go(const char* failureLine);
    // Why the request failed; empty when it did not (or was not made).
    const wxString& Failure() const { return failure_; }

private:
    Kind kind_;
    wxString failure_;
};
