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

TEST(DefaultsTest, TheRealFormsKeepTheRunsFilesWithTheUserAndReadTheSystemBelowTheRoot)
{
    testsupport::TempFolder root;
    testsupport::TempFolder home;
    const testsupport::ScopedEnv real("TIDEWELL_SIMULATED_MACHINE");
    const testsupport::ScopedEnv moved("TIDEWELL_SYSTEM_ROOT", root.Path());
    const testsupport::ScopedEnv user("HOME", home.Path());
    const testsupport::ScopedEnv state("XDG_STATE_HOME");
    const testsupport::ScopedEnv config("XDG_CONFIG_HOME", "relative/is/ignored");

    std::unique_ptr<IRegistry> registry = MakeDefaultRegistry();
    ASSERT_TRUE(registry->WriteString("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "StartTidewell",
                                      "/opt/tidewell/run"));
    EXPECT_TRUE(wxFileName::FileExists(home.File(".local/state/tidewell/registry.ini")));
    EXPECT_TRUE(wxFileName::FileExists(AutostartFolder(home.File(".config/autostart")).EntryPath("StartTidewell")));
    EXPECT_EQ(home.File(".local/state/tidewell/disk-standby.ini"), DiskPaths().record);
    EXPECT_EQ(root.File("etc/systemd/logind.conf.d/90-tidewell-idle.conf"), LogindFiles().ownDropIn);

    // The XDG folders, where given, take the user's files.
    const testsupport::ScopedEnv ownState("XDG_STATE_HOME", home.File("s"));
    const testsupport::ScopedEnv ownConfig("XDG_CONFIG_HOME", home.File("c"));
    EXPECT_EQ(home.File("s/tidewell/registry.ini"), UserStateFile("registry.ini"));
    EXPECT_EQ(home.File("c/autostart"), UserAutostartFolder());
}
