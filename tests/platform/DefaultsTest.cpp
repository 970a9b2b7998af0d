#include "platform/Defaults.h"

#include "platform/AutostartFolder.h"
#include "platform/DiskStandby.h"
#include "platform/IdleSleep.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

using namespace platform;

TEST(DefaultsTest, SimulatedNotebookKeepsRegistryAutostartAndAdminInItsFolder)
{
    testsupport::TempFolder machine;
    const testsupport::ScopedEnv simulated("TIDEWELL_SIMULATED_MACHINE", machine.Path());

    EXPECT_EQ(machine.Path(), SimulatedMachineFolder());
    std::unique_ptr<IRegistry> registry = MakeDefaultRegistry();
    ASSERT_TRUE(registry->WriteString("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "StartTidewell",
                                      "/opt/tidewell/run"));
    EXPECT_TRUE(wxFileName::FileExists(machine.File("registry.ini")));
    EXPECT_TRUE(wxFileName::FileExists(AutostartFolder(machine.File("autostart")).EntryPath("StartTidewell")));

    machine.Write("admin", "1");
    EXPECT_TRUE(MakeDefaultSystem()->IsAdministrator());
    machine.Write("admin", "0");
    EXPECT_FALSE(MakeDefaultSystem()->IsAdministrator());

    // The simulated notebook never grabs the real input.
    std::unique_ptr<IInputBlocker> blocker = MakeDefaultInputBlocker();
    blocker->Block(true);
    EXPECT_TRUE(blocker->IsBlocked());
    blocker->Block(false);

    EXPECT_FALSE(MakeDefaultPower()->Query().HasBattery());
}

TEST(DefaultsTest, TheRealFormsKeepTheirFilesBelowTheSystemRootWhenOneIsGiven)
{
    testsupport::TempFolder root;
    const testsupport::ScopedEnv real("TIDEWELL_SIMULATED_MACHINE");
    const testsupport::ScopedEnv moved("TIDEWELL_SYSTEM_ROOT", root.Path());

    std::unique_ptr<IRegistry> registry = MakeDefaultRegistry();
    ASSERT_TRUE(registry->WriteString("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "StartTidewell",
                                      "/opt/tidewell/run"));
    EXPECT_TRUE(wxFileName::FileExists(root.File("var/lib/tidewell/registry.ini")));
    EXPECT_TRUE(
        wxFileName::FileExists(AutostartFolder(root.File("etc/xdg/autostart")).EntryPath("StartTidewell")));
    EXPECT_EQ(root.File("etc/systemd/logind.conf.d/90-tidewell-idle.conf"), LogindFiles().ownDropIn);
    EXPECT_EQ(root.File("var/lib/tidewell/disk-standby.ini"), DiskPaths().record);
}
