// The machine-setting facilities on fake trees, fake runners, a loopback
// listener and a private X server: nothing here changes this machine's
// settings or sends anything beyond loopback.
#include "platform/KeyValueFile.h"
#include "platform/LinuxNetwork.h"
#include "platform/LinuxSettings.h"
#include "platform/SimulatedSettings.h"
#include "platform/X11Session.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/Args.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace platform;
using testsupport::Args;
using testsupport::TempFolder;

namespace {

// A runner that records what it is asked to run.
class FakeNetworkMachine {
public:
    // The runner records each argv in order and reports a normal exit with the code held in
    // pingExitCode at the moment of the call, so a test can change the outcome between calls. It
    // never starts a process. The lambda captures this, so sources must not be used once this
    // object is gone.
    FakeNetworkMachine()
    {
        // The output array and the last argument are left untouched, so a caller sees no output
        // from any command.
        sources.run = [this](const wxArrayString& argv, wxArrayString&, ExitStatus& status, int) {
            commands.push_back(argv);
            status = ExitStatus::Exited(pingExitCode);
            return RunResult::Finished;
        };
    }

    // These are handed to the code under test in place of the real command runner.
    NetworkSources sources;
    // Every argv that reached the runner, oldest first; a test counts these to prove that a
    // refused call never ran anything.
    std::vector<wxArrayString> commands;
    // 0 by default, which Ping reads as an answer; a test sets it to 1 to make the next run count
    // as no answer.
    int pingExitCode = 0;
};

// The table has the layout of /proc/net/route, with addresses as little-endian hex.
TEST(LinuxNetworkTest, TheDefaultRouteOfLowestMetricGivesTheGateway)
{
    // Of the wlan0 default routes, the metric-10 row lacks the up flag (0002 rather than 0003),
    // the "nonsense" row is too short, and the metric-1 gateway is not hex. That leaves metrics
    // 600 and 100.
    const wxString table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "wlan0\t00000000\tFE01A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "wlan0\t00000000\t0201A8C0\t0002\t0\t0\t10\t00000000\t0\t0\t0\n"  // not up
        "wlan0\tnonsense\n"
        "wlan0\t00000000\tZZZZZZZZ\t0003\t0\t0\t1\t00000000\t0\t0\t0\n";
    // The metric-100 gateway FE01A8C0 has the bytes C0 A8 01 FE in memory order, so it reads as
    // 192.168.1.254.
    EXPECT_EQ(LinuxNetwork::DefaultGateway(table, "wlan0"), "192.168.1.254");
    // An interface with no default route, like an empty table below, gives the empty string rather
    // than a failure.
    EXPECT_EQ(LinuxNetwork::DefaultGateway(table, "wlan1"), "");
    EXPECT_EQ(LinuxNetwork::DefaultGateway("", "wlan0"), "");
}

TEST(LinuxNetworkTest, OnlyAnIpAddressIsPingedAndOnlyWithItsOwnArgument)
{
    FakeNetworkMachine machine;
    LinuxNetwork network(machine.sources);
    EXPECT_TRUE(network.Ping("192.168.7.1"));
    ASSERT_EQ(machine.commands.size(), 1u);
    // The address is an argv entry of its own and no shell is involved. The argv asks for one
    // packet with a 2-second wait.
    EXPECT_EQ(machine.commands[0], Args({"ping", "-c", "1", "-W", "2", "192.168.7.1"}));
    machine.pingExitCode = 1;
    // An IPv6 address is also accepted and run; the exit code 1 makes Ping return false.
    EXPECT_FALSE(network.Ping("fe80::1"));
    ASSERT_EQ(machine.commands.size(), 2u);

    testsupport::LogCapture log;
    // The empty text, a shell command, an option, a host name and an address with extra arguments
    // are each refused before the runner. The count stays at 2, and a "not an IP address" line
    // shows in the log.
    for (const char* refused : {"", "192.168.7.1; reboot", "-f", "gateway.local", "192.168.7.1 -c 1000"})
        EXPECT_FALSE(network.Ping(refused)) << refused;
    EXPECT_EQ(machine.commands.size(), 2u);
    EXPECT_TRUE(log.Contains("not an IP address"));
}

// A TCP port on loopback: listening while `listening`, else closed again.
class LoopbackPort {
public:
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. Left
    // without listen, the port is taken, so connections to it are refused rather than accepted by
    // someone else.
    explicit LoopbackPort(bool listening)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (listening)
            ::listen(fd_, 1);
    }
    // Closing releases the port, so a refused or accepted probe only holds while this object
    // lives.
    ~LoopbackPort() { ::close(fd_); }
    // As decimal text, the form the probe port takes in NetworkSources.
    wxString Port() const { return wxString::Format("%d", port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Each probe goes to loopback only. The open port accepts and the bound-but-not-listening port
// refuses. A .invalid name never resolves, so the lookup itself fails.
TEST(LinuxNetworkTest, TheInternetIsReachedWhenTheProbedSiteAcceptsAConnection)
{
    FakeNetworkMachine machine;
    machine.sources.probeHost = "127.0.0.1";
    // Bounds each probe, so the closed and unresolvable cases cannot hang the run.
    machine.sources.probeTimeoutMs = 2000;
    const LoopbackPort open(true);
    machine.sources.probePort = open.Port();
    EXPECT_TRUE(LinuxNetwork(machine.sources).ReachesInternet());

    const LoopbackPort closed(false);
    machine.sources.probePort = closed.Port();
    EXPECT_FALSE(LinuxNetwork(machine.sources).ReachesInternet());

    machine.sources.probeHost = "name.invalid";
    EXPECT_FALSE(LinuxNetwork(machine.sources).ReachesInternet());
}

// The settings live in powersettings.ini in the given folder. A timeout never set reads back as 0,
// as kDisk does here.
TEST(SimulatedSettingsTest, ATimeOutIsSetAloneAndReadBack)
{
    TempFolder machine;
    SimulatedPowerSettings settings(machine.Path());
    long seconds = -1;
    ASSERT_EQ(settings.Get(IdleTimeout::kDisk, seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 0);  // a fresh notebook never idles anything
    ASSERT_EQ(settings.Set(IdleTimeout::kSleep, 1200), SettingAccess::kDone);
    ASSERT_EQ(settings.Set(IdleTimeout::kMonitor, 300), SettingAccess::kDone);
    ASSERT_EQ(settings.Set(IdleTimeout::kScreensaver, 0), SettingAccess::kDone);
    for (const auto& [timeout, expected] : {std::pair{IdleTimeout::kSleep, 1200L}, {IdleTimeout::kMonitor, 300L},
                                            {IdleTimeout::kDisk, 0L}, {IdleTimeout::kScreensaver, 0L}}) {
        ASSERT_EQ(settings.Get(timeout, seconds), SettingAccess::kDone);
        EXPECT_EQ(seconds, expected) << NameOf(timeout);
    }
    // The file holds key=value lines, one per timeout that was set.
    EXPECT_TRUE(TempFolder::Read(machine.File("powersettings.ini")).Contains("monitor=300\n"));
}

// A value that is not a number makes Get fail without touching its output (7 stays 7). A line with
// no '=' makes Set fail before anything is written, so the file keeps its bytes.
TEST(SimulatedSettingsTest, AMalformedSettingsFileIsReportedAndKeptAsItIs)
{
    TempFolder machine;
    const wxString file = machine.Write("powersettings.ini", "monitor=soon\n");
    SimulatedPowerSettings settings(machine.Path());
    testsupport::LogCapture log;
    long seconds = 7;
    EXPECT_EQ(settings.Get(IdleTimeout::kMonitor, seconds), SettingAccess::kFailed);
    // Confirms the failing Get left its output as it was.
    EXPECT_EQ(seconds, 7);
    machine.Write("powersettings.ini", "monitor 300\n");
    EXPECT_EQ(settings.Set(IdleTimeout::kSleep, 60), SettingAccess::kFailed);
    EXPECT_EQ(TempFolder::Read(file), "monitor 300\n");
    EXPECT_TRUE(log.Contains("malformed line"));
}

// No screen.ini means no size. Without network.ini the defaults are: link up, the gateway
// answering, the machine's own address not answering, and the internet reachable.
TEST(SimulatedSettingsTest, TheScreenAndTheNetworkComeFromTheFolder)
{
    TempFolder machine;
    int width = 0;
    int height = 0;
    EXPECT_FALSE(SimulatedScreen(machine.Path()).GetSize(width, height));
    machine.Write("screen.ini", "width=1366\nheight=768\n");
    ASSERT_TRUE(SimulatedScreen(machine.Path()).GetSize(width, height));
    EXPECT_EQ(width, 1366);
    EXPECT_EQ(height, 768);

    SimulatedNetwork network(machine.Path());
    WirelessLink link = network.Link();
    EXPECT_EQ(link.state, WirelessLink::State::kUp);
    EXPECT_TRUE(network.Ping(link.gateway));
    EXPECT_FALSE(network.Ping(link.address));
    EXPECT_TRUE(network.ReachesInternet());

    // The file is written after the network object exists, and Link sees the change. So the folder
    // is read on each call, not once.
    machine.Write("network.ini", "gateway=10.1.1.1\ngatewayanswers=0\ninternet=0\n");
    link = network.Link();
    EXPECT_EQ(link.gateway, "10.1.1.1");
    EXPECT_FALSE(network.Ping("10.1.1.1"));
    EXPECT_FALSE(network.ReachesInternet());
    machine.Write("network.ini", "wireless=down\n");
    EXPECT_EQ(network.Link().state, WirelessLink::State::kDown);
    // With the link down, even a private address gets no answer.
    EXPECT_FALSE(network.Ping("192.168.1.1"));
    machine.Write("network.ini", "wireless=none\n");
    EXPECT_EQ(network.Link().state, WirelessLink::State::kNone);
}

// Records what reaches it; answers as told.
class RecordingTimeout : public ITimeoutSetting {
public:
    // Keeps a reference to the caller's vector, which must outlive this object. The name must stay
    // valid too; the tests pass literals.
    explicit RecordingTimeout(std::vector<wxString>& calls, const char* name) : calls_(calls), name_(name) {}
    SettingAccess Get(long& seconds) override
    {
        calls_.push_back(wxString::Format("get %s", name_));
        // A fixed 77, so a read that came from this keeper can be told apart from one served
        // elsewhere.
        seconds = 77;
        return SettingAccess::kDone;
    }
    SettingAccess Set(long seconds) override
    {
        calls_.push_back(wxString::Format("set %s %ld", name_, seconds));
        return SettingAccess::kDone;
    }

private:
    std::vector<wxString>& calls_;
    const char* name_;
};

// The display's settings are read and set through a client of the test's own.
using X11SettingsTest = testsupport::PrivateXServerTest;

TEST_F(X11SettingsTest, TheScreenSizeIsThatOfTheDisplay)
{
    int width = 0;
    int height = 0;
    // The private server's screen is expected at 320 by 240.
    ASSERT_TRUE(X11Screen(Name()).GetSize(width, height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // An empty display name gives false instead of a size.
    EXPECT_FALSE(X11Screen("").GetSize(width, height));
}

TEST_F(X11SettingsTest, TheServersTimeOutsAreSetAndReadBack)
{
    std::vector<wxString> calls;
    // With no desktop keeper (nullptr), both screen timeouts go to the X server at Name().
    LinuxPowerSettings settings(Name(), nullptr, std::make_unique<RecordingTimeout>(calls, "sleep"),
                                std::make_unique<RecordingTimeout>(calls, "disk"));
    long seconds = -1;
    ASSERT_EQ(settings.Set(IdleTimeout::kScreensaver, 420), SettingAccess::kDone);
    ASSERT_EQ(settings.Get(IdleTimeout::kScreensaver, seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 420);
    // 40000 is refused, and the earlier 420 stays in force.
    EXPECT_EQ(settings.Set(IdleTimeout::kScreensaver, 40000), SettingAccess::kFailed);
    ASSERT_EQ(settings.Get(IdleTimeout::kScreensaver, seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 420);

    // Xvfb may be built without display power management; then both ways say so.
    const SettingAccess monitor = settings.Set(IdleTimeout::kMonitor, 300);
    if (monitor == SettingAccess::kNotSupported) {
        EXPECT_EQ(settings.Get(IdleTimeout::kMonitor, seconds), SettingAccess::kNotSupported);
        return;
    }
    ASSERT_EQ(monitor, SettingAccess::kDone);
    ASSERT_EQ(settings.Get(IdleTimeout::kMonitor, seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 300);
    // 0 is accepted and read back as 0, so switching the monitor timeout off round-trips.
    ASSERT_EQ(settings.Set(IdleTimeout::kMonitor, 0), SettingAccess::kDone);
    ASSERT_EQ(settings.Get(IdleTimeout::kMonitor, seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 0);
}

// With an empty display and no desktop keeper, the two screen timeouts report kNotSupported both
// ways. The call list shows neither keeper was asked for them. Sleep and disk go to their own
// keepers, so 77 comes back.
TEST(LinuxPowerSettingsTest, SleepAndDiskGoToTheirKeepersAndWithoutADisplayTheScreensAreNotSupported)
{
    std::vector<wxString> calls;
    LinuxPowerSettings settings("", nullptr, std::make_unique<RecordingTimeout>(calls, "sleep"),
                                std::make_unique<RecordingTimeout>(calls, "disk"));
    long seconds = 0;
    for (IdleTimeout timeout : {IdleTimeout::kMonitor, IdleTimeout::kScreensaver}) {
        EXPECT_EQ(settings.Get(timeout, seconds), SettingAccess::kNotSupported) << NameOf(timeout);
        EXPECT_EQ(settings.Set(timeout, 60), SettingAccess::kNotSupported) << NameOf(timeout);
    }
    EXPECT_EQ(settings.Get(IdleTimeout::kSleep, seconds), SettingAccess::kDone);
    EXPECT_EQ(seconds, 77);
    EXPECT_EQ(settings.Set(IdleTimeout::kDisk, 600), SettingAccess::kDone);
    EXPECT_EQ(calls, (std::vector<wxString>{"get sleep", "set disk 600"}));
}

// With a desktop keeper given, kMonitor and kScreensaver both land on it, in call order. Sleep
// still goes to its own keeper.
TEST(LinuxPowerSettingsTest, WhereADesktopManagesTheScreenBothScreenTimeOutsAreItsIdleDelay)
{
    std::vector<wxString> calls;
    // A display is there, but the desktop's delay overrides what its server keeps.
    LinuxPowerSettings settings(":99", std::make_unique<RecordingTimeout>(calls, "idle"),
                                std::make_unique<RecordingTimeout>(calls, "sleep"),
                                std::make_unique<RecordingTimeout>(calls, "disk"));
    long seconds = 0;
    EXPECT_EQ(settings.Set(IdleTimeout::kMonitor, 300), SettingAccess::kDone);
    EXPECT_EQ(settings.Get(IdleTimeout::kScreensaver, seconds), SettingAccess::kDone);
    EXPECT_EQ(settings.Set(IdleTimeout::kSleep, 0), SettingAccess::kDone);
    EXPECT_EQ(calls, (std::vector<wxString>{"set idle 300", "get idle", "set sleep 0"}));
}

}  // namespace
