#include "platform/LinuxInputBlocker.h"
#include "platform/LinuxSystem.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

using platform::LinuxInputBlocker;
using platform::LinuxSystem;

TEST(LinuxSystemTest, AdministratorFromTheAdminFileElseTheEffectiveUser)
{
    testsupport::TempFolder folder;
    const wxString admin = folder.File("admin");
    LinuxSystem system(folder.File("os-release"), admin, wxString());
    const bool root = geteuid() == 0;
    EXPECT_EQ(root, system.IsAdministrator());
    folder.Write("admin", "1\n");
    EXPECT_TRUE(system.IsAdministrator());
    folder.Write("admin", " 0");
    EXPECT_FALSE(system.IsAdministrator());

    testsupport::LogCapture log;
    folder.Write("admin", "yes");
    EXPECT_EQ(root, system.IsAdministrator());
    EXPECT_TRUE(log.Contains(admin));

    LinuxSystem real(folder.File("os-release"), wxString(), wxString());
    folder.Write("admin", "1");
    EXPECT_EQ(root, real.IsAdministrator());  // a real machine has no admin file
}

TEST(LinuxSystemTest, WithoutADisplayNoWindowIsFound)
{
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
    ASSERT_EQ(1u, log.Records().size());
    EXPECT_EQ(wxLOG_Info, log.Records()[0].level);
    EXPECT_TRUE(log.Contains("input blocking is unavailable"));
}
