// The configuration checks, answered by a Harness over the in-process pair,
// on stand-ins for the network, the volumes and the screen.
#include "harness/TimeScale.h"
#include "platform/FakeSystem.h"
#include "tests/harness/MachineSettingsFakes.h"
#include "tests/harness/ScenarioTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace harnesstest;
using namespace scenariotest;
using platform::WirelessLink;

namespace {

class ConfigCheckActionsTest : public ::testing::Test {
protected:
    ConfigCheckActionsTest()
    {
        platform::InstallInputBlocker(std::make_unique<FakeInputBlocker>());
        auto fakeNetwork = std::make_unique<FakeNetwork>();
        network = fakeNetwork.get();
        platform::InstallNetwork(std::move(fakeNetwork));
        auto fakeVolumes = std::make_unique<FakeVolumes>();
        volumes = fakeVolumes.get();
        platform::InstallVolumes(std::move(fakeVolumes));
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
        platform::InstallVolumes(nullptr);
        platform::InstallNetwork(nullptr);
        platform::InstallInputBlocker(nullptr);
        SetTimeScale(1.0);
    }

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
        request.SetBool("nosysinfo", noSysInfo);
        return Answer(request);
    }

    FakeNetwork* network = nullptr;
    FakeVolumes* volumes = nullptr;
    FakeScreen* screen = nullptr;
    platform::FakeSystem* system = nullptr;
    HarnessRig rig;
};

TEST_F(ConfigCheckActionsTest, TheWirelessCheckNamesWhatIsMissing)
{
    struct Case {
        const char* name;
        WirelessLink::State state;
        const char* address;
        const char* gateway;
        bool answers;
        int language;
        int code;
    };
    const Case cases[] = {
        {"no adapter", WirelessLink::State::kNone, "", "", true, platform::kLanguageEnglish, 1021},
        {"disconnected", WirelessLink::State::kDown, "", "", true, platform::kLanguageEnglish, 1022},
        {"no gateway", WirelessLink::State::kUp, "192.168.1.20", "", true, platform::kLanguageEnglish, 1023},
        {"no gateway, Chinese", WirelessLink::State::kUp, "192.168.1.20", "", true, platform::kLanguageChinese, 1024},
        {"no gateway, German", WirelessLink::State::kUp, "192.168.1.20", "", true, platform::kLanguageGerman, 1025},
        {"gateway is itself", WirelessLink::State::kUp, "192.168.1.20", "192.168.1.20", true,
         platform::kLanguageEnglish, 1023},
        {"silent gateway, German", WirelessLink::State::kUp, "192.168.1.20", "192.168.1.1", false,
         platform::kLanguageGerman, 1026},
        {"connected", WirelessLink::State::kUp, "192.168.1.20", "192.168.1.1", true, platform::kLanguageEnglish, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network->link = {c.state, "wlan0", c.address, c.gateway};
        network->gatewayAnswers = c.answers;
        network->pinged.clear();
        system->language = c.language;
        const MessageData answer = Answer(MessageData(MessageType::RequestWirelessAdapterStatus));
        ASSERT_EQ(answer.GetType(), 0x201D);
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_EQ(TextOf(answer, "wirelssadaptertatus"), wxString::Format("%d", c.code));
        EXPECT_EQ(TextOf(answer, "ipaddress"), c.code == 0 ? c.address : "");
        EXPECT_EQ(TextOf(answer, "gateway"), c.code == 0 ? c.gateway : "");
        const bool pings = c.code == 0 || c.code == 1026;
        EXPECT_EQ(network->pinged, pings ? std::vector<wxString>{c.gateway} : std::vector<wxString>{});
        EXPECT_TRUE(rig.SawStatus("Verification"));
    }
}

TEST_F(ConfigCheckActionsTest, TheInternetCheckAnswersWhetherTheProbeSucceeded)
{
    for (bool reached : {true, false}) {
        network->internet = reached;
        const MessageData answer = Answer(MessageData(MessageType::RequestCheckInternetConnection));
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_EQ(TextOf(answer, "internetconnection"), reached ? "1" : "0");
    }
}

TEST_F(ConfigCheckActionsTest, TheVolumeCheckLooksForTheLabelAsGiven)
{
    volumes->labels = {"Tidewell 2014"};
    for (const auto& [label, status] : {std::pair{"Tidewell 2014", "0"}, {"Other' OR Label<>'", "1027"},
                                        {"", "1027"}}) {
        MessageData request(MessageType::RequestVolumeCheck);
        request.SetString("label", label);
        const MessageData answer = Answer(request);
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_EQ(TextOf(answer, "volumestatus"), status) << label;
        EXPECT_EQ(volumes->asked.back(), label);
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
    SetTimeScale(0.01);
    testsupport::LogCapture log;
    const MessageData answer = Verify("", "768");
    EXPECT_EQ(StatusOf(answer), 1032);
    EXPECT_EQ(TextOf(answer, "errormessage"), "Error in obtaining screen resolution");
    // The first look and one after each wait.
    EXPECT_EQ(screen->reads, 10);
    EXPECT_TRUE(log.Contains("SM_CXSCREEN width: 1366\tSM_CYSCREEN height: 768"));
    EXPECT_TRUE(log.Contains("original width: 0\tm_original height: 768"));
}

// The waits are a timer's, not the GUI thread's: the harness answers
// meanwhile, and a halt ends the check at once.
TEST_F(ConfigCheckActionsTest, TheHarnessAnswersWhileTheCheckWaitsForTheResolution)
{
    SetTimeScale(100.0);  // waits far longer than the test
    MessageData verify(MessageType::RequestVerifySettings);
    verify.SetString("originalwidth", "");
    verify.SetString("originalheight", "768");
    rig.Send(verify);
    MessageData options(MessageType::RequestSetOptions);
    options.SetBool("debug", false);
    EXPECT_EQ(StatusOf(Answer(options)), 0);
    EXPECT_EQ(screen->reads, 1);
    rig.Send(MessageData(MessageType::InterruptHalt));
    EXPECT_EQ(rig.Await(MessageData::ResponseType(MessageType::RequestVerifySettings)).GetType(), 0x2018);
    EXPECT_EQ(screen->reads, 1);
}

}  // namespace
