/*
 * Checks how LinuxSystem decides whether its user is an administrator and elevated, how a
 * process's group ids are matched against the system's administrator groups, and what window
 * activation and input blocking do without a display. A LinuxSystem given an admin file lets that
 * file's text decide both answers, and the file is read again on each query. An empty path or a
 * text it does not know falls back to the process's effective user id and groups.
 * InAdministratorsGroup takes its group lookup as a function, so any group table can be faked
 * without touching the machine's own.
 */
#include "platform/AdministratorsGroup.h"
#include "platform/LinuxInputBlocker.h"
#include "platform/LinuxSystem.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

using platform::GroupLookup;
using platform::InAdministratorsGroup;
using platform::LinuxInputBlocker;
using platform::LookUpSystemGroup;
using platform::ProcessGroups;
using platform::LinuxSystem;

TEST(LinuxSystemTest, TheSimulatedUserFromTheAdminFileElseTheProcesssOwn)
{
    testsupport::TempFolder folder;
    const wxString admin = folder.File("admin");
    LinuxSystem system(folder.File("os-release"), admin, wxString());
    // The fallback answers: root counts as administrator and elevated, and anyone else is an
    // administrator only through a group the system database resolves.
    const bool root = geteuid() == 0;
    const bool member = root || InAdministratorsGroup(ProcessGroups(), &LookUpSystemGroup);
    EXPECT_EQ(member, system.IsAdministrator());
    EXPECT_EQ(root, system.IsElevated());

    // The notebook's user is whom the file names, whoever runs the test.
    struct Case {
        const char* text;
        bool administrator;
        bool elevated;
    };
    // "1\n" gives an administrator who is not elevated, " 0" shows that a leading blank is
    // accepted and gives neither, and "root\n" gives both.
    for (const Case& c : {Case{"1\n", true, false}, Case{" 0", false, false}, Case{"root\n", true, true}}) {
        folder.Write("admin", c.text);
        EXPECT_EQ(c.administrator, system.IsAdministrator()) << c.text;
        EXPECT_EQ(c.elevated, system.IsElevated()) << c.text;
    }

    testsupport::LogCapture log;
    // A text that is neither a digit nor root falls back to the answers from the process itself
    // and logs the file's path.
    folder.Write("admin", "yes");
    EXPECT_EQ(member, system.IsAdministrator());
    EXPECT_EQ(root, system.IsElevated());
    EXPECT_TRUE(log.Contains(admin));

    // An empty admin path ignores the file entirely, so even "root" written there changes nothing.
    LinuxSystem real(folder.File("os-release"), wxString(), wxString());
    folder.Write("admin", "root");
    EXPECT_EQ(member, real.IsAdministrator());  // a real machine has no admin file
    EXPECT_EQ(root, real.IsElevated());
}

TEST(LinuxSystemTest, AMemberOfAnyAdministratorsGroupTheSystemHasIsAnAdministrator)
{
    // Debian's sudo is 27, Fedora's wheel 10; "staff" (50) is no such group.
    const std::map<std::string, gid_t> debian{{"sudo", 27}, {"staff", 50}};
    const std::map<std::string, gid_t> fedora{{"wheel", 10}};
    const std::map<std::string, gid_t> both{{"sudo", 27}, {"wheel", 10}, {"admin", 115}};
    struct Case {
        std::map<std::string, gid_t> system;
        std::vector<gid_t> groups;
        bool administrator;
    };
    // The lookup decides by group name only: with an empty table no gid counts, not even 0, 10 or
    // 27.
    const Case cases[] = {
        {debian, {1000, 27}, true},   {debian, {1000, 50}, false}, {debian, {27}, true},
        {fedora, {1000, 10}, true},   {fedora, {1000, 27}, false},  // gid 27 is nobody's sudo here
        {both, {1000, 115}, true},    {both, {1000}, false},       {{}, {0, 10, 27}, false},
    };
    for (const Case& c : cases) {
        // The lookup fills gid only when the name is in the table and otherwise returns false, so
        // names the system lacks never match.
        const GroupLookup lookup = [&c](const char* name, gid_t& gid) {
            const auto found = c.system.find(name);
            if (found == c.system.end())
                return false;
            gid = found->second;
            return true;
        };
        EXPECT_EQ(c.administrator, InAdministratorsGroup(c.groups, lookup)) << c.groups.size();
    }
}

TEST(LinuxSystemTest, WithoutADisplayNoWindowIsFound)
{
    // With no readable os-release file, GetOsName still returns "Linux".
    LinuxSystem system("/nonexistent", wxString(), wxString());
    EXPECT_FALSE(system.ActivateWindow("Tidewell 2014"));
    EXPECT_EQ("Linux", system.GetOsName());
}

TEST(LinuxInputBlockerTest, WithoutADisplayOnlyTheStateIsKept)
{
    testsupport::LogCapture log;
    LinuxInputBlocker blocker{wxString()};
    EXPECT_FALSE(blocker.IsBlocked());
    blocker.Block(true);
    EXPECT_TRUE(blocker.IsBlocked());
    blocker.Block(false);
    EXPECT_FALSE(blocker.IsBlocked());
    // Across construction and both Block calls exactly one Info record is written, while the
    // blocked state still follows each call.
    ASSERT_EQ(1u, log.Records().size());
    EXPECT_EQ(wxLOG_Info, log.Records()[0].level);
    EXPECT_TRUE(log.Contains("input blocking is unavailable"));
}
