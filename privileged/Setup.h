#pragma once
// The one-time setup, run with sudo from the installation's bin folder:
//
//   sudo "<installation>/bin/tidewell-privileged" setup
//
// - copies the helper to a folder only root may change (an installation
//   folder its owner can write must never hold what runs as root);
// - installs the polkit action that lets pkexec start that copy; without a
//   rule, polkit asks for an administrator's password;
// - installs a rule that lets members of the administrators' group ("sudo",
//   "wheel" or "admin") in an active local session use it without a
//   password, so that an unattended run needs none after a restart.

#include <string>

namespace privileged {

// The polkit action of the helper.
extern const char* const kActionId;

struct SetupPaths {
    std::string helper = "/usr/local/libexec/tidewell/tidewell-privileged";
    std::string action = "/usr/share/polkit-1/actions/com.vantreo.tidewell2014.privileged.policy";
    std::string rule = "/etc/polkit-1/rules.d/50-tidewell2014-privileged.rules";
};

// The texts of the action and the rule for a helper at `helper`.
std::string ActionText(const std::string& helper);
std::string RuleText();

// Installs the copy of `program`, the action and the rule; false with the
// reason in `error`.
bool InstallSetup(const SetupPaths& paths, const std::string& program, std::string& error);

}  // namespace privileged
