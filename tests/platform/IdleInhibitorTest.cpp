// The inhibitors that keep a Linux machine and its display awake, against a
// mock logind and a mock desktop session on buses of the test's own.
#include "platform/IdleInhibitor.h"
#include "platform/RunHolds.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MockLogind.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each test gets its own mock logind and its own mock session on private buses; if either cannot
// start, the test is skipped rather than failed.
class IdleInhibitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!logind.Ready() || !session.Ready())
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is missing here";
    }

    // Looks for an exact match among the call texts a mock recorded.
    static bool Has(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    testsupport::MockLogind logind;
    testsupport::MockSession session;
};

TEST_F(IdleInhibitorTest, TakesLogindsLockAndEverySessionInhibitAndGivesThemBack)
{
    {
        // Held lists every inhibitor that was taken, joined with " + ", in the order logind,
        // screen saver, session manager.
        platform::IdleInhibitor inhibitor("Tidewell 2014", "measuring");
        EXPECT_EQ("logind idle lock + session screen saver inhibit + session manager idle inhibit", inhibitor.Held());
        EXPECT_TRUE(inhibitor.Problems().empty());
        // Exactly one logind lock is held, of kind "idle block".
        EXPECT_EQ(std::vector<std::string>{"idle block"}, logind.Locks());
        EXPECT_TRUE(Has(session.ScreenSaverCalls(), "Inhibit Tidewell 2014 measuring"));
        // The session manager's inhibit names no window and asks for "not idle" (8).
        EXPECT_TRUE(Has(session.SessionManagerCalls(), "Inhibit Tidewell 2014 0 measuring 8"));
    }
    // Leaving the scope destroys the inhibitor, which gives back the logind lock and sends each
    // session service its release call.
    EXPECT_TRUE(logind.Locks().empty());
    EXPECT_TRUE(Has(session.ScreenSaverCalls(), "UnInhibit 41"));
    EXPECT_TRUE(Has(session.SessionManagerCalls(), "Uninhibit 42"));
}

// A desktop offers either service alone (GNOME has no screen saver service):
// the one there is inhibited all the same.
TEST_F(IdleInhibitorTest, EachSessionServiceIsInhibitedWithoutTheOther)
{
    // Each case names the one service offered, the Held text expected with it, and the release
    // call that service must receive.
    const struct {
        const char* service;
        const char* held;
        const char* release;
    } cases[] = {
        {"sessionmanager", "logind idle lock + session manager idle inhibit", "Uninhibit 42"},
        {"screensaver", "logind idle lock + session screen saver inhibit", "UnInhibit 41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        // A session offering only the named service.
        testsupport::MockSession only({c.service});
        ASSERT_TRUE(only.Ready());
        {
            platform::IdleInhibitor inhibitor("Tidewell 2014", "measuring");
            EXPECT_EQ(c.held, inhibitor.Held());
            EXPECT_TRUE(inhibitor.Problems().empty());
        }
        // Only the service under test recorded calls worth checking.
        const auto calls = std::string(c.service) == "screensaver" ? only.ScreenSaverCalls()
                                                                   : only.SessionManagerCalls();
        EXPECT_TRUE(Has(calls, c.release));
    }
}

TEST_F(IdleInhibitorTest, WithoutADesktopSessionOnlyLogindsLockIsHeld)
{
    // The session bus address points at a socket that does not exist, so no desktop session is
    // reachable; logind, on the system bus, is still reached.
    testsupport::ScopedEnv noSession("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    platform::IdleInhibitor inhibitor("Tidewell 2014", "measuring");
    EXPECT_EQ("logind idle lock", inhibitor.Held());
    EXPECT_TRUE(inhibitor.Problems().empty()) << "a machine without a desktop has nothing to inhibit there";
}

TEST_F(IdleInhibitorTest, ALockLogindRefusesIsNamedAsAProblem)
{
    // logind refuses every Inhibit call with access denied. The session inhibits are still taken,
    // and the one missing lock shows up as a single problem.
    logind.Refuse("Inhibit", "org.freedesktop.DBus.Error.AccessDenied");
    platform::IdleInhibitor inhibitor("Tidewell 2014", "measuring");
    EXPECT_EQ("session screen saver inhibit + session manager idle inhibit", inhibitor.Held());
    ASSERT_EQ(1u, inhibitor.Problems().size());
    EXPECT_NE(std::string::npos, inhibitor.Problems()[0].find("logind gives no idle lock"));
}

// Each hold is asked for twice, yet exactly one lock of each kind is held, and all are given back
// when the holds object ends.
TEST_F(IdleInhibitorTest, ARunHoldsTheLidSwitchAndTheIdleInhibitorsOnceUntilItEnds)
{
    {
        platform::LinuxRunHolds holds;
        EXPECT_TRUE(holds.HoldLidSwitch());
        EXPECT_TRUE(holds.HoldLidSwitch());
        EXPECT_TRUE(holds.RequireSystemAndDisplay());
        EXPECT_TRUE(holds.RequireSystemAndDisplay());
        std::vector<std::string> locks = logind.Locks();
        // Sorted because the two locks may be taken in either order.
        std::sort(locks.begin(), locks.end());
        EXPECT_EQ((std::vector<std::string>{"handle-lid-switch block", "idle block"}), locks);
    }
    EXPECT_TRUE(logind.Locks().empty());
}

TEST_F(IdleInhibitorTest, ARunWithNothingToHoldSaysSo)
{
    // With both buses unreachable, neither hold can be taken, and each one logs what the machine
    // is left open to.
    testsupport::ScopedEnv noSession("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    testsupport::ScopedEnv noSystem("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    testsupport::LogCapture log;
    platform::LinuxRunHolds holds;
    EXPECT_FALSE(holds.HoldLidSwitch());
    EXPECT_FALSE(holds.RequireSystemAndDisplay());
    EXPECT_TRUE(log.Contains("closing the lid may suspend the machine"));
    EXPECT_TRUE(log.Contains("nothing keeps the system and the display awake"));
}

}  // namespace
