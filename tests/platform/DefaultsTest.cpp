#include "platform/Defaults.h"

#include "platform/AutostartFolder.h"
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
