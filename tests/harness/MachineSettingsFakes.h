/*
 * Four classes implement platform interfaces so harness tests choose each answer through public
 * fields and then inspect what the calls left behind. The power settings class keeps one value per
 * idle timeout in a map, gated by a shared access result and two override sets. The screen,
 * network and run-hold classes return fixed fields and record reads, pinged addresses, the lid
 * hold and awake requests.
 */
#pragma once
// Stand-ins for the machine-setting facilities: each answer is a field the
// test sets, and each change or probe is recorded.

#include "platform/MachineSettings.h"

#include <map>
#include <set>
#include <vector>

namespace harnesstest {

class FakePowerSettings : public platform::IPowerSettings {
public:
    // Writes `seconds` only when the timeout reads as done, so a failed read leaves the caller's
    // value alone. A timeout never set reads as 0, because `values[timeout]` inserts a zero entry.
    platform::SettingAccess Get(platform::IdleTimeout timeout, long& seconds) override
    {
        if (AccessOf(timeout) == platform::SettingAccess::kDone)
            seconds = values[timeout];
        return AccessOf(timeout);
    }
    platform::SettingAccess Set(platform::IdleTimeout timeout, long seconds) override
    {
        // Counted before any check, so refused writes also show in `sets`.
        ++sets;
        // Checked before `access`, so an unwritable timeout fails and stores nothing even while
        // `access` is kDone.
        if (unwritable.count(timeout))
            return platform::SettingAccess::kFailed;
        if (AccessOf(timeout) == platform::SettingAccess::kDone)
            values[timeout] = seconds;
        return AccessOf(timeout);
    }
    platform::SettingAccess AccessOf(platform::IdleTimeout timeout) const
    {
        // Membership in `unreadable` wins over `access`, which otherwise applies to every timeout
        // alike.
        return unreadable.count(timeout) ? platform::SettingAccess::kFailed : access;
    }

    platform::SettingAccess access = platform::SettingAccess::kDone;
    std::set<platform::IdleTimeout> unreadable;  // these fail whatever `access` says
    std::set<platform::IdleTimeout> unwritable;  // these can be read but not set
    std::map<platform::IdleTimeout, long> values;
    int sets = 0;
};

class FakeScreen : public platform::IScreen {
public:
    bool GetSize(int& w, int& h) override
    {
        ++reads;
        w = width;
        h = height;
        return known;
    }

    bool known = true;
    int width = 1366;
    int height = 768;
    int reads = 0;
};

class FakeNetwork : public platform::INetwork {
public:
    bool Ping(const wxString& address) override
    {
        pinged.push_back(address);
        return gatewayAnswers;
    }
    bool ReachesInternet() override { return internet; }

    bool gatewayAnswers = true;
    bool internet = true;
    std::vector<wxString> pinged;
};

class FakeRunHolds : public platform::IRunHolds {
public:
    bool HoldLidSwitch() override
    {
        lid = true;
        return true;
    }
    bool RequireSystemAndDisplay() override
    {
        ++awakeRequests;
        return true;
    }

    bool lid = false;
    int awakeRequests = 0;
};

}  // namespace harnesstest
