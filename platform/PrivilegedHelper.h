#pragma once
// The steps of a run that only root may take on Linux (dropping the page
// cache, the RTC wake alarm, the disks' standby timer, logind's idle action,
// the system clock; the settings item of the update timers asks the helper
// itself) go through one small program, the privileged helper (privileged/), started
// as root by pkexec under the polkit action that the one-time setup installs:
//
//   sudo "<installation>/bin/tidewell-privileged" setup
//
// What is started is always /usr/bin/pkexec and the helper's copy in the
// root-owned folder the setup installs it to; the request is one of the
// helper's fixed forms, which the helper checks again. Without the setup a
// step fails with a warning that names the setup command; with it, pkexec's
// refusal is said with pkexec's own message (from its standard error), and a
// dismissed password dialog as such.

#include "platform/CommandRunner.h"

#include <vector>

namespace platform {

class PrivilegedHelper {
public:
    // `run` starts pkexec; without one, pkexec is run with its standard error
    // among the output lines, as its refusals are said there. Tests give a
    // fake runner, or a stand-in `pkexec`. `installed` and `action` are where
    // the setup puts the helper and its polkit action; tests name files of
    // their own.
    explicit PrivilegedHelper(
        CommandRunner run = CommandRunner(),
        wxString installed = "/usr/local/libexec/tidewell/tidewell-privileged",
        wxString action = "/usr/share/polkit-1/actions/com.vantreo.tidewell2014.privileged.policy",
        wxString pkexec = "/usr/bin/pkexec");

    // Runs one request ("drop-caches", "wake-alarm set 120", ...); false with
    // a warning that names `where`, the request and why (the setup command
    // when the helper or its action is not installed), that reason also in
    // `why` when given, for the step that failed to tell.
    bool Run(const std::vector<wxString>& request, const char* where, wxString* why = nullptr) const;

    // The one-time setup command, with this installation's bin folder.
    static wxString SetupCommand();

private:
    // Why the request was not done; empty when it was.
    wxString Refusal(const std::vector<wxString>& request) const;

    // What of the setup is missing; empty when it is in place.
    wxString NotSetUp() const;

    CommandRunner run_;
    wxString installed_;
    wxString action_;
    wxString pkexec_;
};

}  // namespace platform
