#pragma once
// The one-time setup, run with sudo from the installation's bin folder:
//
//   sudo "<installation>/bin/tidewell-privileged" setup
//
// - checks what the helper relies on: pkexec at its fixed path, polkit's
//   action and rule folders; without one it names what is missing and
//   installs nothing;
// - checks that every folder on the way to each file it installs is root's
//   and writable by root alone, and installs nothing otherwise (a folder
//   someone else can change lets them swap what pkexec runs as root);
// - refuses a state folder for its notes that is a link, or not root's
//   alone, and installs nothing then;
// - copies the helper to a folder only root may change (an installation
//   folder its owner can write must never hold what runs as root), afresh
//   each time; the folders it makes are 0755 whatever umask sudo handed on,
//   and those an earlier setup made narrower get 0755 again;
// - installs the polkit action that lets pkexec start that copy and a rule
//   that lets members of the administrators' group ("sudo", "wheel" or
//   "admin") in an active local session use it without a password, so that
//   an unattended run needs none after a restart;
// - says it is set up only when any account can reach the copy through its
//   folders, as pkexec must for the owner.
//
// "tidewell-privileged remove" (Remove.h) takes all of it away again.

#include "privileged/Operations.h"

#include <string>

namespace privileged {

// The polkit action of the helper.
extern const char* const kActionId;

struct SetupPaths {
    std::string helper = "/usr/local/libexec/tidewell/tidewell-privileged";
    std::string action = "/usr/share/polkit-1/actions/com.vantreo.tidewell2014.privileged.policy";
    std::string rule = "/etc/polkit-1/rules.d/50-tidewell2014-privileged.rules";
    std::string pkexec = "/usr/bin/pkexec";
};

// The texts of the action and the rule for a helper at `helper`.
std::string ActionText(const std::string& helper);
std::string RuleText();

// Checks, then installs the copy of `program`, the action and the rule,
// printing a line for each file installed; false with the reason in
// `error` (what is missing, the unsafe folder, or the folder that keeps
// others from the copy) when it did not finish.
bool InstallSetup(const SetupPaths& paths, const Machine& machine, const std::string& program, std::string& error);

}  // namespace privileged
