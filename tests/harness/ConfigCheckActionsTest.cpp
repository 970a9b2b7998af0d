// The configuration checks, answered by a Harness over the in-process pair:
// the adapters and volumes of a made-up Linux device tree read through the
// management service, and stand-ins for the ping, the internet probe and the
// screen.
#include "harness/TimeScale.h"
#include "platform/FakeSystem.h"
#include "platform/LinuxWmi.h"
#include "tests/harness/MachineSettingsFakes.h"
#include "tests/harness/ScenarioTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <filesystem>

#include <arpa/inet.h>
#include <map>

using namespace harnesstest;
using namespace scenariotest;
using testsupport::TempFolder;

namespace {

// A /sys, /proc and udev database of the test's making, answered by the Linux
// management service that it installs for its lifetime.
class DeviceTree {
public:
    // Installs a LinuxWmiLocator that reads below the temp folder, with addressOf answering from
    // addresses_ and returning an empty string for unknown names. The route file starts with only
    // its header line, and each default route that Interface appends follows it.
    DeviceTree()
    {
        platform::WmiSources sources = platform::WmiSources::Below(tree_.Path());
        sources.addressOf = [this](const wxString& name) {
            const auto found = addresses_.find(name);
            return found == addresses_.end() ? wxString() : found->second;
        };
        platform::InstallWmiLocator(std::make_unique<platform::LinuxWmiLocator>(sources));
        tree_.Write("proc/net/route", "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n");
    }
    // The locator is removed together with the tree, so each case's tree answers only the checks
    // made during that case.
    ~DeviceTree() { platform::InstallWmiLocator(nullptr); }

    // An interface that is up (`up`) with or without a link (`state`, its
    // operstate), its IPv4 address and the gateway of its default route.
    void Interface(const wxString& name, int index, bool wireless, bool up, const char* state, const wxString& address,
                   const wxString& gateway)
    {
        // Each interface gets its own folder with ifindex, flags, operstate and type files; the
        // flags for up and down differ only in the lowest bit.
        const wxString folder = "sys/class/net/" + name + "/";
        tree_.Write(folder + "ifindex", wxString::Format("%d\n", index));
        tree_.Write(folder + "flags", up ? "0x1003\n" : "0x1002\n");
        tree_.Write(folder + "operstate", wxString(state) + "\n");
        tree_.Write(folder + "type", "1\n");
        if (wireless)
            tree_.Write(folder + "wireless/.keep", "");
        // Interfaces without an address stay out of addresses_, so addressOf gives them an empty
        // string.
        if (!address.empty())
            addresses_[name] = address;
        in_addr_t via = 0;
        if (!gateway.empty() && ::inet_pton(AF_INET, gateway.utf8_str(), &via) == 1)
            tree_.Write("proc/net/route", TempFolder::Read(tree_.File("proc/net/route")) +
                                              wxString::Format("%s\t00000000\t%08X\t0003\t0\t0\t600\t00000000\n",
                                                               name, static_cast<unsigned>(via)));
        // Only an interface named wlan0 gets an IPv6 line, keyed by its index in two hex digits.
        if (name == "wlan0")
            tree_.Write("proc/net/if_inet6", wxString::Format("fe800000000000000000000000000001 %02x 40 20 80 wlan0\n",
                                                              index));
    }

    // A block device holding a file system with this label, as udev writes it.
    void Volume(const wxString& name, int minor, const wxString& encodedLabel)
    {
        // The major number is always 8, so the udev record name b8:minor matches the dev file; the
        // label is written to ID_FS_LABEL_ENC with its \xNN escapes exactly as given.
        tree_.Write("sys/class/block/" + name + "/dev", wxString::Format("8:%d\n", minor));
        tree_.Write(wxString::Format("run/udev/data/b8:%d", minor),
                    "E:ID_FS_USAGE=filesystem\nE:ID_FS_TYPE=vfat\nE:ID_FS_LABEL_ENC=" + encodedLabel + "\n");
    }

private:
    TempFolder tree_;
    std::map<wxString, wxString> addresses_;
};

class ConfigCheckActionsTest : public ::testing::Test {
protected:
    ConfigCheckActionsTest()
    {
        // Each fake is handed over while a raw pointer is kept so tests can set its answers; the
        // destructor uninstalls the fakes in reverse order and resets the time scale that some
        // tests change.
        platform::InstallInputBlocker(std::make_unique<FakeInputBlocker>());
        auto fakeNetwork = std::make_unique<FakeNetwork>();
        network = fakeNetwork.get();
        platform::InstallNetwork(std::move(fakeNetwork));
        auto fakeScreen = std::make_unique<FakeScreen>();
        screen = fakeScreen.get();
        platform::InstallScreen(std::move(fakeScreen));
        auto fakeSystem = std::make_unique<platform::FakeSystem>();
        system = fakeSystem.get();
        platform::InstallSystem(std::move(fakeSystem));
    }
    ~ConfigCheckActionsTest() override
    {
        platform::InstallSystem(nullptr);
        platform::InstallScreen(nullptr);
        platform::InstallNetwork(nullptr);
        platform::InstallInputBlocker(nullptr);
        SetTimeScale(1.0);
    }

    // Sends the request through the rig and waits for a message of the matching response type.
    MessageData Answer(const MessageData& request)
    {
        rig.Send(request);
        return rig.Await(MessageData::ResponseType(request.GetType()));
    }

    MessageData Verify(const char* width, const char* height, bool noSysInfo = false)
    {
        MessageData request(MessageType::RequestVerifySettings);
        request.SetString("originalwidth", width);
        request.SetString("originalheight", height);
        // nosysinfo goes with every verify request and is false unless a test asks otherwise.
        request.SetBool("nosysinfo", noSysInfo);
        return Answer(request);
    }

    FakeNetwork* network = nullptr;
    FakeScreen* screen = nullptr;
    platform::FakeSystem* system = nullptr;
    HarnessRig rig;
};

TEST_F(ConfigCheckActionsTest, TheWirelessCheckNamesWhatIsMissing)
{
    struct Interface {
        const char* name;
        int index;
        bool wireless;
        bool up;
        const char* state;
        const char* address;
        const char* gateway;
    };
    struct Case {
        const char* name;
        std::vector<Interface> interfaces;
        bool answers;
        int language;
        int code;
        const char* address;  // of the response, with the gateway
        const char* gateway;
    };
    // A wired adapter that is up and has a gateway is added to cases to show it never counts for
    // the wireless check.
    const Interface wired = {"eth0", 2, false, true, "up", "10.0.0.9", "10.0.0.1"};
    // Expected codes: 1021 when no adapter is wireless, and 1022 when the wireless one is down or
    // has no link. 1023, 1024 and 1025 are the English, Chinese and German codes for no usable
    // gateway, which includes a dormant link and a gateway equal to the adapter's own address.
    // 1026 is for a gateway that gives no answer, and 0 means connected; only 0 carries an address
    // and a gateway.
    const Case cases[] = {
        {"wired only", {wired}, true, platform::kLanguageEnglish, 1021, "", ""},
        {"no link", {wired, {"wlan0", 3, true, true, "down", "", ""}}, true, platform::kLanguageEnglish, 1022, "", ""},
        {"switched off", {{"wlan0", 3, true, false, "down", "", ""}}, true, platform::kLanguageEnglish, 1022, "", ""},
        {"no gateway", {{"wlan0", 3, true, true, "up", "192.168.1.20", ""}}, true, platform::kLanguageEnglish, 1023,
         "", ""},
        {"no gateway, Chinese", {{"wlan0", 3, true, true, "up", "192.168.1.20", ""}}, true, platform::kLanguageChinese,
         1024, "", ""},
        {"no gateway, German", {{"wlan0", 3, true, true, "up", "192.168.1.20", ""}}, true, platform::kLanguageGerman,
         1025, "", ""},
        {"still associating", {{"wlan0", 3, true, true, "dormant", "", ""}}, true, platform::kLanguageEnglish, 1023,
         "", ""},
        {"gateway is itself", {{"wlan0", 3, true, true, "up", "192.168.1.20", "192.168.1.20"}}, true,
         platform::kLanguageEnglish, 1023, "", ""},
        {"silent gateway, German", {{"wlan0", 3, true, true, "up", "192.168.1.20", "192.168.1.1"}}, false,
         platform::kLanguageGerman, 1026, "", ""},
        {"connected", {wired, {"wlan0", 3, true, true, "up", "192.168.1.20", "192.168.1.1"}}, true,
         platform::kLanguageEnglish, 0, "192.168.1.20", "192.168.1.1"},
        {"the connected one of two", {{"wlan0", 3, true, true, "down", "", ""},
                                      {"wlp4s0", 4, true, true, "up", "172.16.0.5", "172.16.0.1"}},
         true, platform::kLanguageEnglish, 0, "172.16.0.5", "172.16.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh tree, so the interfaces and routes of one case never leak into
        // the next.
        DeviceTree tree;
        for (const Interface& i : c.interfaces)
            tree.Interface(i.name, i.index, i.wireless, i.up, i.state, i.address, i.gateway);
        network->gatewayAnswers = c.answers;
        // The fake network lives across cases, so its list of pings is cleared each time.
        network->pinged.clear();
        system->language = c.language;
        const MessageData answer = Answer(MessageData(MessageType::RequestWirelessAdapterStatus));
        ASSERT_EQ(answer.GetType(), 0x201D);
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_EQ(TextOf(answer, "wirelssadaptertatus"), wxString::Format("%d", c.code));
        EXPECT_EQ(TextOf(answer, "ipaddress"), c.address);
        EXPECT_EQ(TextOf(answer, "gateway"), c.gateway);
        const bool pings = c.code == 0 || c.code == 1026;
        EXPECT_EQ(network->pinged.size(), pings ? 1u : 0u);
        if (pings) {
            EXPECT_EQ(network->pinged[0], c.code == 0 ? c.gateway : "192.168.1.1");
        }
        EXPECT_TRUE(rig.SawStatus("Verification"));
    }
}

TEST_F(ConfigCheckActionsTest, TheInternetCheckAnswersWhetherTheProbeSucceeded)
{
    // The fake's internet flag decides the probe; the answer gives 1 or 0, with status 0 either
    // way.
    for (bool reached : {true, false}) {
        network->internet = reached;
        const MessageData answer = Answer(MessageData(MessageType::RequestCheckInternetConnection));
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_EQ(TextOf(answer, "internetconnection"), reached ? "1" : "0");
    }
}

TEST_F(ConfigCheckActionsTest, TheVolumeCheckLooksForTheLabelAsGiven)
{
    DeviceTree tree;
    // Labels are written udev-encoded: \x20 is a space, \x27 a quote, \x5c a backslash and \x21 an
    // exclamation mark, as the decoded labels requested below show.
    tree.Volume("sdb", 16, "Tidewell\\x202014");
    tree.Volume("sdc", 32, "O\\x27Brien");
    // Labels holding a backslash, and ending in one of udev's escapes.
    tree.Volume("sdd", 48, "Back\\x5cslash");
    tree.Volume("sde", 64, "Disc\\x21");
    tree.Volume("sdf", 80, "Share\\x5c");
    // A label from the request is compared as one value, whatever quotes,
    // backslashes or keywords it holds.
    for (const auto& [label, status] : {std::pair{"Tidewell 2014", "0"}, {"O'Brien", "0"}, {"Tidewell", "1027"},
                                        {"Back\\slash", "0"}, {"Disc!", "0"}, {"Share\\", "0"}, {"Disc", "1027"},
                                        {"Other' OR Label<>'", "1027"}, {"x\\' OR Label<>'", "1027"},
                                        {"Tidewell 2014\\", "1027"}, {"", "1027"}}) {
        // Only an exact match with a decoded label answers 0. A prefix such as Tidewell, a label
        // with a backslash added, an empty label, or text built from quotes and keywords answers
        // 1027.
        MessageData request(MessageType::RequestVolumeCheck);
        request.SetString("label", label);
        const MessageData answer = Answer(request);
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_EQ(TextOf(answer, "volumestatus"), status) << label;
    }
}

TEST_F(ConfigCheckActionsTest, TheResolutionCheckComparesBothSides)
{
    struct Case {
        const char* width;
        const char* height;
        bool noSysInfo;
        bool screenKnown;
        int status;
        const char* error;
    };
    // Both requested sizes must equal the screen's: a difference on either side gives 1015 and an
    // unreadable screen gives 1032. With nosysinfo set the check is left out, so it answers 0 even
    // for a different size and an unknown screen.
    const Case cases[] = {
        {"1366", "768", false, true, 0, ""},
        {"1366", "800", false, true, 1015, "Screen resolution mismatch"},
        {"1920", "768", false, true, 1015, "Screen resolution mismatch"},
        {"1366", "768", false, false, 1032, "Error in obtaining screen resolution"},
        {"1920", "1080", true, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%s x %s", c.width, c.height));
        screen->known = c.screenKnown;
        const MessageData answer = Verify(c.width, c.height, c.noSysInfo);
        ASSERT_EQ(answer.GetType(), 0x2018);
        EXPECT_EQ(StatusOf(answer), c.status);
        EXPECT_EQ(TextOf(answer, "errormessage"), c.error);
    }
}

TEST_F(ConfigCheckActionsTest, AnUnknownOriginalResolutionGivesUpAfterNineWaits)
{
    // Scales the waits down a hundredfold so the nine waits pass quickly.
    SetTimeScale(0.01);
    testsupport::LogCapture log;
    // An empty original width reads as 0, so the check keeps waiting for a known size until it
    // gives up with 1032.
    const MessageData answer = Verify("", "768");
    EXPECT_EQ(StatusOf(answer), 1032);
    EXPECT_EQ(TextOf(answer, "errormessage"), "Error in obtaining screen resolution");
    // The first look and one after each wait.
    EXPECT_EQ(screen->reads, 10);
    // The log records the screen size that was read and the original size, with the empty width
    // shown as 0.
    EXPECT_TRUE(log.Contains("SM_CXSCREEN width: 1366\tSM_CYSCREEN height: 768"));
    EXPECT_TRUE(log.Contains("original width: 0\tm_original height: 768"));
}

TEST_F(ConfigCheckActionsTest, WithTheResolutionAsItWasTheAppliedSettingsMustStillBeInPlace)
{
    // BENCHMARK_DIR points the check at a temporary installation, whose bin/Preflight is the
    // program the check runs.
    testsupport::TempFolder installation;
    testsupport::ScopedEnv benchmarkDir{"BENCHMARK_DIR", installation.Path()};
    struct Case {
        const char* preflight;  // the stand-in's body; null: none installed
        const char* width;
        int status;
        const char* error;
        bool checked;
    };
    // The text after the prefix of each lost line becomes part of the error, joined with a
    // semicolon. Exit 1 without such lines gives a fixed text, and a missing program counts as
    // passing. A differing resolution answers 1015 before the program is run.
    const Case cases[] = {
        {"exit 0", "1366", 0, "", true},
        {"echo 'Preflight: Linux/screen-blanking: lost: org.gnome.desktop.session idle-delay is 300, not 0'\n"
         "echo 'Preflight: Linux/screen-blanking: lost: org.gnome.desktop.screensaver lock-enabled is true, not false'\n"
         "exit 1",
         "1366", 1009,
         "Error in running preflight: org.gnome.desktop.session idle-delay is 300, not 0; "
         "org.gnome.desktop.screensaver lock-enabled is true, not false",
         true},
        {"exit 1", "1366", 1009, "Error in running preflight: the settings cannot be checked", true},
        {nullptr, "1366", 0, "", false},
        // A resolution that differs is the failure; the settings are not looked at.
        {"exit 1", "1920", 1015, "Screen resolution mismatch", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preflight ? c.preflight : "no program");
        // The program and its record from the previous case are both removed, so a case with no
        // program, or with no run, sees no checked file.
        for (const char* file : {"bin/Preflight", "checked"})
            if (wxFileExists(installation.File(file)))
                wxRemoveFile(installation.File(file));
        if (c.preflight) {
            const wxString program = installation.Write(
                "bin/Preflight", wxString::Format("#!/bin/sh\necho \"$@\" > \"${0%%/*}/../checked\"\n%s\n", c.preflight));
            // owner_all makes the script executable for the user running the test.
            std::filesystem::permissions(program.utf8_string(), std::filesystem::perms::owner_all);
        }
        const MessageData answer = Verify(c.width, "768");
        EXPECT_EQ(StatusOf(answer), c.status);
        EXPECT_EQ(TextOf(answer, "errormessage"), c.error);
        // Read gives an empty string when the file is absent, and the program must have been run
        // with only --check.
        EXPECT_EQ(testsupport::TempFolder::Read(installation.File("checked")), c.checked ? "--check\n" : "");
    }
}

// The waits are a timer's, not the GUI thread's: the harness answers
// meanwhile, and a halt ends the check at once.
TEST_F(ConfigCheckActionsTest, TheHarnessAnswersWhileTheCheckWaitsForTheResolution)
{
    SetTimeScale(100.0);  // waits far longer than the test
    MessageData verify(MessageType::RequestVerifySettings);
    verify.SetString("originalwidth", "");
    verify.SetString("originalheight", "768");
    // The verify request is only sent here; its answer is awaited after the halt.
    rig.Send(verify);
    MessageData options(MessageType::RequestSetOptions);
    options.SetBool("debug", false);
    // Set options is answered while the verify check is still waiting, so the GUI thread is free.
    EXPECT_EQ(StatusOf(Answer(options)), 0);
    // Only the first look at the screen has happened; the next one would come after a wait.
    EXPECT_EQ(screen->reads, 1);
    // The halt ends the wait: the verify answer arrives with its response type, and there is no
    // further screen read.
    rig.Send(MessageData(MessageType::InterruptHalt));
    EXPECT_EQ(rig.Await(MessageData::ResponseType(MessageType::RequestVerifySettings)).GetType(), 0x2018);
    EXPECT_EQ(screen->reads, 1);
}

}  // namespace
