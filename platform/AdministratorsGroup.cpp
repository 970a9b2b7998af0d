/*
 * Decides administrator membership by looking up each known administrators' group name and
 * checking its id against the process's group ids. The lookup is passed in, so a caller can supply
 * its own table in place of LookUpSystemGroup.
 */
#include "platform/AdministratorsGroup.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

bool InAdministratorsGroup(const std::vector<gid_t>& groups, const GroupLookup& lookup)
{
    for (const char* name : {"sudo", "wheel", "admin"}) {
        gid_t gid = 0;
        if (lookup(name, gid) && std::find(groups.begin(), groups.end(), gid) != groups.end())
            return true;
    }
    return false;
}

std::vector<gid_t> ProcessGroups()
{
    // The effective group comes first because getgroups is not guaranteed to include it.
    std::vector<gid_t> groups{getegid()};
    // A size of 0 asks only for the number of supplementary groups.
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> supplementary(static_cast<size_t>(count));
        const int got = getgroups(count, supplementary.data());
        // Only the first `got` entries are used; on failure the list holds just the effective
        // group.
        if (got > 0)
            groups.insert(groups.end(), supplementary.begin(), supplementary.begin() + got);
    }
    return groups;
}

bool LookUpSystemGroup(const char* name, gid_t& gid)
{
    // The group's member list can be long; getgrnam_r asks for more room.
    std::vector<char> buffer(16384);
    // The buffer grows from 16 KiB to 64 KiB, 256 KiB and so on; after six tries the lookup gives
    // up with false.
    for (int tries = 0; tries < 6; ++tries) {
        group entry{};
        group* found = nullptr;
        const int error = getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            buffer.resize(buffer.size() * 4);
            continue;
        }
        if (error != 0 || found == nullptr)
            return false;
        gid = found->gr_gid;
        return true;
    }
    return false;
}

}  // namespace platform
