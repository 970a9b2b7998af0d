#pragma once
// Membership of the machine's administrators' group: the group that may use
// sudo ("sudo" on Debian and its kin, "wheel" on Fedora and Arch, "admin" on
// older Ubuntu). A system may have more than one of them; a member of any is
// an administrator, as is root.

#include <sys/types.h>

#include <functional>
#include <vector>

namespace platform {

// Looks a group up by name; false when the system has no such group.
using GroupLookup = std::function<bool(const char* name, gid_t& gid)>;

// True when one of `groups` (the process's effective and supplementary
// groups) is an administrators' group that `lookup` knows.
bool InAdministratorsGroup(const std::vector<gid_t>& groups, const GroupLookup& lookup);

// The effective and supplementary groups of this process.
std::vector<gid_t> ProcessGroups();

// The system's group database (getgrnam).
bool LookUpSystemGroup(const char* name, gid_t& gid);

}  // namespace platform
