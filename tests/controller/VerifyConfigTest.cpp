// The check of the machine before a run: the rows the checks produce, what
// they add up to, the refresh, the user's answer and the restart by the
// configuration program that leads to a check.
#include "controller/HeadlessVerifyPrompt.h"
#include "controller/VerifyChecklist.h"
#include "platform/FakeSystem.h"
#include "tests/controller/ControllerFixture.h"

#include <tuple>

namespace {

using namespace controllertest;

using Row = std::tuple<wxString, int, wxString>;

// Flattens the checklist into (title, status, description) tuples in display order, so a whole
// checklist compares in one EXPECT_EQ.
std::vector<Row> Rows(const VerifyChecklist& checklist)
{
    std::vector<Row> rows;
    for (const VerifyConfigItem& item : checklist.GetItems())
        rows.emplace_back(item.title, item.status, item.description);
    return rows;
}

TEST(VerifyChecklistTest, SummaryAndContinueFollowTheRows)
{
    const wxString passed = wxString::FromUTF8("Your system is ready for testing.\n\rClick “Continue” to proceed.");
    const wxString warnings = wxString::FromUTF8(
        "There are warnings that you may wish to resolve before starting the test.\n\rClick “Continue” to ignore "
        "the warnings and proceed.");
    const wxString errors = "There are errors that must be resolved before starting the test.";
    // Each case gives rows as (title, status) plus the expected summary and CanContinue. Any
    // status-2 row, or any non-zero status on the row titled exactly "Internet Connection", gives
    // the error text. Status 3 counts as passed. AllowContinueOnErrors lets failed rows continue,
    // but never a bad internet row. The title match is case-sensitive: "internet connection" with
    // status 1 is only a warning.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> rows;
        bool continueOnErrors;
        // A reference to the strings declared above, which outlive the loop.
        const wxString& summary;
        bool canContinue;
    } cases[] = {
        {"no rows", {}, false, passed, true},
        {"all passed", {{"Wireless Adapter", 0}, {"Internet Connection", 0}}, false, passed, true},
        {"a pending row", {{"Wireless Adapter", 3}}, false, passed, true},
        {"a failed row", {{"Wireless Adapter", 2}, {"AC Power", 1}}, false, errors, false},
        {"a failed row in debug mode", {{"Wireless Adapter", 2}}, true, errors, true},
        {"a warning on the internet row", {{"Internet Connection", 1}}, true, errors, false},
        {"a failed internet row", {{"Internet Connection", 2}}, true, errors, false},
        {"a warning elsewhere", {{"AC Power", 1}, {"Internet Connection", 0}}, false, warnings, true},
        {"the internet row's name differs in case", {{"internet connection", 1}}, false, warnings, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VerifyChecklist checklist;
        if (c.continueOnErrors)
            checklist.AllowContinueOnErrors();
        for (const auto& row : c.rows)
            checklist.SetItem(row.first, row.second, "text");
        EXPECT_EQ(c.summary, checklist.SummaryText());
        EXPECT_EQ(c.canContinue, checklist.CanContinue());
    }
}

TEST(VerifyChecklistTest, RowsAreKeyedByTitleAndMoveUpWhenOneIsRemoved)
{
    VerifyChecklist checklist;
    // SetItem returns the row's index: a new title is appended, and an existing title is updated
    // in place (Wireless Adapter stays at 0).
    EXPECT_EQ(0, checklist.SetItem("Wireless Adapter", 2, "Wireless network adapter not found"));
    EXPECT_EQ(1, checklist.SetItem("AC Power", 1, "AC power is unplugged"));
    EXPECT_EQ(2, checklist.SetItem("Battery Charge", 1, "Battery charge 80%"));
    EXPECT_EQ(0, checklist.SetItem("Wireless Adapter", 0, "Wireless connection OK (10.0.0.1)"));
    // Removal matches titles case-sensitively and returns -1 when none matches; a match returns
    // the removed index and later rows move up, so Battery Charge goes from 2 to 1.
    EXPECT_EQ(-1, checklist.RemoveItem("ac power"));
    EXPECT_EQ(1, checklist.RemoveItem("AC Power"));
    EXPECT_EQ(1, checklist.SetItem("Battery Charge", 0, "Battery charge 100%"));
    const std::vector<Row> rows = {{"Wireless Adapter", 0, "Wireless connection OK (10.0.0.1)"},
                                   {"Battery Charge", 0, "Battery charge 100%"}};
    EXPECT_EQ(rows, Rows(checklist));
}

ScriptedHarness::Answer Wireless(int code, const wxString& gateway)
{
    return [=](MessageData& response) {
        response.SetInt("wirelssadaptertatus", code);
        response.SetString("ipaddress", "10.0.0.23");
        response.SetString("gateway", gateway);
        return true;
    };
}

ScriptedHarness::Answer Internet(int connected)
{
    // A non-zero value makes the internet row fail with the "please disconnect" text in the cases
    // below.
    return [=](MessageData& response) {
        response.SetInt("internetconnection", connected);
        return true;
    };
}

// Each cell: charge fraction and wear.
ScriptedHarness::Answer Batteries(bool battery, bool plugged, const std::vector<std::pair<double, double>>& cells)
{
    // overallpercent takes the first cell's charge, or 0 with no cells; keys number cells from 1,
    // so two cells give percent1, wear1, percent2 and wear2.
    return [=](MessageData& response) {
        response.SetBool("battery", battery);
        response.SetBool("plugged", plugged);
        response.SetDouble("overallpercent", cells.empty() ? 0.0 : cells.front().first);
        response.SetInt("batterycount", static_cast<int>(cells.size()));
        for (size_t i = 0; i < cells.size(); ++i) {
            response.SetDouble(wxString::Format("percent%zu", i + 1), cells[i].first);
            response.SetDouble(wxString::Format("wear%zu", i + 1), cells[i].second);
        }
        return true;
    };
}

// A user at the window: the summary waits for a button.
class UserVerifyPrompt : public HeadlessVerifyPrompt {
public:
    // Only counts and records the unplug flag; the prompt stays open until Press ends it with a
    // result.
    void Summarise(bool unplugLater) override
    {
        ++summaries;
        unplugNotice = unplugLater;
    }
    void Press(int result) { End(result); }

    int summaries = 0;
    bool unplugNotice = false;
};

class VerifyConfigTest : public ControllerTest {
protected:
    // A run that checks the machine first (no automatic configuration).
    void LoadChecked(bool debug, bool battery)
    {
        // The run has a single checkpoint step after the check.
        Load({kCheckpoint});
        State().SetNoAutoConfig(1);
        State().SetDebug(debug);
        State().SetBattery(battery);
    }

    // Replaces the unattended prompt with a user's.
    UserVerifyPrompt& User()
    {
        // The controller takes ownership; the returned reference stays valid while the controller
        // keeps this prompt.
        auto prompt = std::make_unique<UserVerifyPrompt>();
        UserVerifyPrompt& user = *prompt;
        controller_->SetVerifyPrompt(std::move(prompt));
        return user;
    }

    const VerifyChecklist& Checklist()
    {
        // Relies on the controller's prompt being a HeadlessVerifyPrompt, whether the default one
        // or a UserVerifyPrompt put in by User.
        return static_cast<HeadlessVerifyPrompt&>(controller_->GetVerifyPrompt()).GetChecklist();
    }

    std::vector<int> Checks() const
    {
        std::vector<int> checks;
        for (int type : harness_->Received()) {
            // Check requests are the request types from RequestGetBatteryCondition to
            // RequestVolumeCheck inclusive, in the order the harness received them.
            if (type >= MessageType::RequestGetBatteryCondition && type <= MessageType::RequestVolumeCheck)
                checks.push_back(type);
        }
        return checks;
    }
};

const wxString kNoBattery = "No battery in the system";

TEST_F(VerifyConfigTest, EachCheckShowsItsAnswerAndTheRowsDecideTheRun)
{
    const wxString netFound = "Internet connection has been detected, please disconnect to proceed.";
    // Rows show the rounding: a charge of 0.995 shows as 100% and passes, 0.994 as 99% with a
    // warning. A wear of 0.2 shows as health 80% and passes, 0.21 as 79% with a warning. An AC
    // Power warning row appears only when a battery is present and unplugged.
    const struct Case {
        const char* name;
        int language;
        bool debug;
        bool battery;
        ScriptedHarness::Answer wireless, internet, batteries;
        std::vector<Row> rows;
        int outcome;  // the state the run goes on to
        bool unplugNotice;
    } cases[] = {
        {"everything passes on battery", platform::kLanguageEnglish, false, true, Wireless(0, "192.168.1.1"),
         Internet(0), Batteries(true, false, {{1.0, 0.1}}),
         {{"Wireless Adapter", 0, "Wireless connection OK (192.168.1.1)"},
          {"Internet Connection", 0, "Internet not connected"},
          {"AC Power", 1, "AC power is unplugged"},
          {"Battery Charge", 0, "Battery charge 100%"},
          {"Battery Health", 0, "Battery health 90%"}},
         StateId::Running, true},
        {"a run without a battery phase checks no battery", platform::kLanguageEnglish, false, false,
         Wireless(0, "192.168.1.1"), Internet(0), nullptr,
         {{"Wireless Adapter", 0, "Wireless connection OK (192.168.1.1)"},
          {"Internet Connection", 0, "Internet not connected"}},
         StateId::Running, false},
        {"the gateway does not answer", platform::kLanguageEnglish, false, false, Wireless(1026, "10.1.1.%s1"),
         Internet(0), nullptr,
         {{"Wireless Adapter", 2, "Wireless network cannot ping gateway (10.1.1.%s1)"},
          {"Internet Connection", 0, "Internet not connected"}},
         StateId::Cancel, false},
        {"no wireless adapter in debug mode", platform::kLanguageEnglish, true, false, Wireless(1021, ""),
         Internet(0), nullptr,
         {{"Wireless Adapter", 2, "Wireless network adapter not found"},
          {"Internet Connection", 0, "Internet not connected"}},
         StateId::Running, false},
        {"an internet connection blocks also in debug mode", platform::kLanguageEnglish, true, false,
         Wireless(0, "192.168.1.1"), Internet(1), nullptr,
         {{"Wireless Adapter", 0, "Wireless connection OK (192.168.1.1)"}, {"Internet Connection", 2, netFound}},
         StateId::Cancel, false},
        {"a battery run without a battery", platform::kLanguageEnglish, false, true, Wireless(0, "192.168.1.1"),
         Internet(0), Batteries(false, true, {}),
         {{"Wireless Adapter", 0, "Wireless connection OK (192.168.1.1)"},
          {"Internet Connection", 0, "Internet not connected"},
          {"Battery Charge", 2, kNoBattery},
          {"Battery Health", 2, kNoBattery}},
         StateId::Cancel, false},
        {"rounding at the limits, on AC power", platform::kLanguageEnglish, false, true, Wireless(0, "1.1.1.1"),
         Internet(0), Batteries(true, true, {{0.995, 0.2}, {0.994, 0.21}}),
         {{"Wireless Adapter", 0, "Wireless connection OK (1.1.1.1)"},
          {"Internet Connection", 0, "Internet not connected"},
          {"Battery 1 Charge", 0, "Battery charge 100%"},
          {"Battery 1 Health", 0, "Battery health 80%"},
          {"Battery 2 Charge", 1, "Battery charge 99%"},
          {"Battery 2 Health", 1, "Battery health 79%"}},
         StateId::Running, true},
        {"German rows", platform::kLanguageGerman, false, true, Wireless(0, "1.1.1.1"), Internet(0),
         Batteries(true, false, {{0.5, 0.0}}),
         {{"Wireless Adapter", 0, "Drahtlose Verbindung OK (1.1.1.1)"},
          {"Internet Connection", 0, "Internet not connected"},
          {"AC Power", 1, "AC power is unplugged"},
          {"Batterieaufladung", 1, "Batterieaufladung 50%"},
          {"Akkustatus", 0, "Akkustatus 100%"}},
         StateId::Running, true},
        {"Chinese rows without a battery", platform::kLanguageChinese, false, true, Wireless(0, "1.1.1.1"),
         Internet(0), Batteries(false, false, {}),
         {{"Wireless Adapter", 0, wxString::FromUTF8("无线连接 OK (1.1.1.1)")},
          {"Internet Connection", 0, "Internet not connected"},
          {wxString::FromUTF8("电池电量"), 2, kNoBattery},
          {wxString::FromUTF8("电池运行状况"), 2, kNoBattery}},
         StateId::Cancel, false},
    };
    // Each case starts from a fresh fixture and installs a fake system with the case's language
    // before loading, so the rows come out in that language.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto system = std::make_unique<platform::FakeSystem>();
        system->language = c.language;
        platform::InstallSystem(std::move(system));
        LoadChecked(c.debug, c.battery);
        harness_->Script(MessageType::RequestWirelessAdapterStatus, c.wireless);
        harness_->Script(MessageType::RequestCheckInternetConnection, c.internet);
        // Runs without a battery phase get no battery script, since they never ask for the battery
        // check.
        if (c.batteries)
            harness_->Script(MessageType::RequestGetBatteryCondition, c.batteries);
        StartRun();
        ASSERT_TRUE(RunToEnd());
        // Read while the case's fake system is still installed.
        const wxString unplugNotice = VerifyChecklist::UnplugNotice();
        platform::InstallSystem(nullptr);

        EXPECT_EQ(c.rows, Rows(Checklist()));
        // Every run checks wireless and then internet, and battery runs add the battery check;
        // each is asked exactly once, since nobody is there to wait for a refresh.
        std::vector<int> checks = {MessageType::RequestWirelessAdapterStatus,
                                   MessageType::RequestCheckInternetConnection};
        if (c.battery)
            checks.push_back(MessageType::RequestGetBatteryCondition);
        EXPECT_EQ(checks, Checks());
        // The third recorded state is the check and the fourth the state the rows led to.
        ASSERT_GE(owner_->states.size(), 4u);
        EXPECT_EQ(StateId::VerifyConfig, owner_->states[2]);
        EXPECT_EQ(c.outcome, owner_->states[3]);
        // Going on to Running ends as Completed; going to Cancel ends as Cancelled.
        const int outcome = c.outcome == StateId::Running ? RunOutcome::Completed : RunOutcome::Cancelled;
        EXPECT_EQ(std::vector<int>{outcome}, owner_->done);
        // The unplug notice is logged exactly in the battery runs where a battery is present,
        // plugged in or not.
        EXPECT_EQ(c.unplugNotice, m_log.Contains(unplugNotice));
        // Nobody is there to press a button: the log never asks for one.
        for (const char* click : {"Click", "licken", "单击"})
            EXPECT_FALSE(m_log.Contains(wxString::FromUTF8(click))) << click;
        // Once the run has ended, no refresh timer is left running and the prompt is closed.
        EXPECT_FALSE(timers_->IsRunning(ControllerEventId::StateTimer));
        EXPECT_FALSE(controller_->GetVerifyPrompt().IsOpen());
    }
}

TEST_F(VerifyConfigTest, ScenarioRequestsCarryTheGatewayOfTheWirelessCheck)
{
    Load({kScenario});
    State().SetNoAutoConfig(1);
    harness_->Script(MessageType::RequestWirelessAdapterStatus, Wireless(0, "192.168.7.1"));
    StartRun();
    ASSERT_TRUE(RunToEnd());
    const MessageData* scenario = harness_->Last(MessageType::RequestRunScenario);
    wxString address;
    ASSERT_TRUE(scenario && scenario->GetString("wirelessipaddress", address));
    EXPECT_EQ("192.168.7.1", address);
}

TEST_F(VerifyConfigTest, ChecksRepeatEveryTenSecondsUntilTheUserAnswers)
{
    LoadChecked(false, true);
    UserVerifyPrompt& user = User();
    // Unplugged at first; the charger is plugged in before the refresh.
    harness_->Script(MessageType::RequestGetBatteryCondition, Batteries(true, false, {{0.7, 0.1}}));
    harness_->Script(MessageType::RequestGetBatteryCondition, Batteries(true, true, {{0.7, 0.1}}));
    StartRun();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return user.summaries == 1; }));
    EXPECT_TRUE(user.unplugNotice);
    // The refresh runs on the state timer every 10000 ms.
    EXPECT_EQ(10000, timers_->Interval(ControllerEventId::StateTimer));
    ASSERT_EQ(5u, Checklist().GetItems().size());
    // The AC Power row comes in at index 2, between the internet and battery rows, because the
    // charger is unplugged.
    EXPECT_EQ("AC Power", Checklist().GetItems()[2].title);
    ASSERT_FALSE(owner_->status.empty());
    // The status event carries the charge, 0.7, as given by the battery check.
    EXPECT_EQ(0.7, owner_->status.back().GetBatteryPercent());

    ASSERT_TRUE(timers_->Fire(ControllerEventId::StateTimer));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return user.summaries == 2; }));
    // Six: the three checks of the first round and the three of the refresh.
    EXPECT_EQ(6u, Checks().size());
    // The refresh's wireless check has no script left, so the default answer gives an empty
    // gateway; the AC Power row is gone now that the charger is in, and 70% charge still warns.
    const std::vector<Row> rows = {{"Wireless Adapter", 0, "Wireless connection OK ()"},
                                   {"Internet Connection", 0, "Internet not connected"},
                                   {"Battery Charge", 1, "Battery charge 70%"},
                                   {"Battery Health", 0, "Battery health 90%"}};
    EXPECT_EQ(rows, Rows(Checklist()));
    EXPECT_TRUE(user.IsOpen());

    // Cancel ends the run as Cancelled and stops the refresh timer.
    user.Press(DialogResult::Cancelled);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !owner_->done.empty(); }));
    EXPECT_EQ(std::vector<int>{RunOutcome::Cancelled}, owner_->done);
    EXPECT_EQ(StateId::Cancel, controller_->GetStateId());
    EXPECT_FALSE(timers_->IsRunning(ControllerEventId::StateTimer));
    EXPECT_FALSE(user.IsOpen());
}

TEST_F(VerifyConfigTest, ContinuingWhileACheckIsOnItsWayWaitsForItsAnswer)
{
    LoadChecked(false, false);
    UserVerifyPrompt& user = User();
    StartRun();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return user.summaries == 1; }));
    // The refresh's wireless check stays without an answer until the late response sent below.
    harness_->Script(MessageType::RequestWirelessAdapterStatus, NoAnswerYet);
    ASSERT_TRUE(timers_->Fire(ControllerEventId::StateTimer));
    // Three: wireless and internet from the first round, plus the refresh's wireless check.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Checks().size() == 3; }));

    // Continue closes the prompt, but the run stays at the check and sends no checkpoint while an
    // answer is still awaited.
    user.Press(DialogResult::Continue);
    testsupport::PumpFor(50);
    EXPECT_EQ(StateId::VerifyConfig, controller_->GetStateId());
    EXPECT_FALSE(user.IsOpen());
    EXPECT_EQ(0, harness_->Count(MessageType::RequestCheckpoint));

    MessageData late(MessageData::ResponseType(MessageType::RequestWirelessAdapterStatus));
    late.SetInt("status", 0);
    // Only the late answer lets the run go on; the refresh asks nothing further, so the check
    // count stays at three.
    harness_->Send(late);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
    EXPECT_EQ(0, State().GetErrorCode());
    EXPECT_EQ(1, harness_->Count(MessageType::RequestCheckpoint));
    EXPECT_EQ(3u, Checks().size());
}

TEST_F(VerifyConfigTest, WithoutASelectedGroupNothingIsCheckedAndTheRunIsCancelled)
{
    LoadChecked(false, false);
    // With no group selected the run has nothing to check and is cancelled without a single check
    // request.
    for (const auto& group : controller_->GetAggregation()->GetGroups())
        group->SetSelected(false);
    StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(Checks().empty());
    EXPECT_EQ(std::vector<int>{RunOutcome::Cancelled}, owner_->done);
    EXPECT_TRUE(m_log.Contains("nothing can be verified"));
}

TEST_F(VerifyConfigTest, StopsAndFailures)
{
    // The user stops the run while a check is on its way: the halt's answer
    // ends it with 2012 (in debug mode, so that no reboot is asked for).
    LoadChecked(true, false);
    UserVerifyPrompt& user = User();
    // Holding the internet check makes sure the abort lands while it is still unanswered.
    harness_->Hold(MessageType::RequestCheckInternetConnection);
    StartRun();
    // Two: the wireless check answered and the internet check held.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Checks().size() == 2; }));
    // The abort closes the prompt at once; the halt it sends makes the harness answer the held
    // check.
    ASSERT_TRUE(controller_->Abort());
    EXPECT_FALSE(user.IsOpen());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(2012, State().GetErrorCode());
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
    // No summary was shown, because the first round never completed.
    EXPECT_EQ(0, user.summaries);

    // An answer that is no check's: 2004.
    TearDown();
    SetUp();
    LoadChecked(true, false);
    // With the wireless check held, the only response the controller gets is one that matches no
    // check.
    harness_->Hold(MessageType::RequestWirelessAdapterStatus);
    StartRun();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Checks().size() == 1; }));
    MessageData stray(MessageData::ResponseType(MessageType::RequestRunScenario));
    stray.SetInt("status", 0);
    harness_->Send(stray);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(2004, State().GetErrorCode());
    EXPECT_FALSE(controller_->GetVerifyPrompt().IsOpen());
}

// The user stops the run while a failed check is being repeated, with a
// Cancel of the window still on its way: the Stop ends the run (2012 and then
// the Done state), the Cancel that came before it does not make it a failed
// check.
TEST_F(VerifyConfigTest, AStopOverTheCancelOfAFailedCheckIsTheUsersStop)
{
    LoadChecked(false, false);
    UserVerifyPrompt& user = User();
    // Wireless(1023, "") makes the first round's wireless row fail.
    harness_->Script(MessageType::RequestWirelessAdapterStatus, Wireless(1023, ""));
    StartRun();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return user.summaries == 1; }));
    // The refresh's wireless check is held so that it is still unanswered when the user acts.
    harness_->Hold(MessageType::RequestWirelessAdapterStatus);
    ASSERT_TRUE(timers_->Fire(ControllerEventId::StateTimer));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Checks().size() == 3; }));

    // Cancel and Abort come one after the other with no pumping between, so both are pending
    // together.
    user.Press(DialogResult::Cancelled);
    ASSERT_TRUE(controller_->Abort());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
    EXPECT_EQ(2012, ReadResults()->GetErrorCode());
    // The user's stop wins: no failed-check message is logged.
    EXPECT_FALSE(m_log.Contains("The configuration check failed"));
}

// How a run ends at the configuration check: a failed row ends it with the
// rows in its result and log, attended or not; Cancel over warnings alone is
// the user's choice.
TEST_F(VerifyConfigTest, AnEndAtTheCheckRecordsItsRealReason)
{
    const wxString gateway = "Wireless Adapter: Wireless network adapter has bad gateway";
    // In the 2000 cases the internet check also reports a connection, so the message lists both
    // failed rows in row order, joined by "; ".
    const struct Case {
        const char* name;
        bool attended;
        ScriptedHarness::Answer wireless;
        double charge;
        int error;
        wxString message;
    } cases[] = {
        {"unattended, a failed row", false, Wireless(1023, ""), 1.0, 2000,
         "The configuration check failed: " + gateway + "; Internet Connection: Internet connection has been "
                                                        "detected, please disconnect to proceed."},
        {"attended, Cancel as the only way on", true, Wireless(1023, ""), 1.0, 2000,
         "The configuration check failed: " + gateway + "; Internet Connection: Internet connection has been "
                                                        "detected, please disconnect to proceed."},
        {"attended, Cancel over warnings", true, Wireless(0, "10.0.0.1"), 0.6, 2012,
         "The benchmark run was cancelled by the user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        LoadChecked(false, true);
        // The unattended case keeps the default prompt; attended cases press Cancel after the
        // first summary.
        UserVerifyPrompt* user = c.attended ? &User() : nullptr;
        harness_->Script(MessageType::RequestWirelessAdapterStatus, c.wireless);
        harness_->Script(MessageType::RequestCheckInternetConnection, Internet(c.error == 2000 ? 1 : 0));
        // A charge of 0.6 gives only a warning, so the third case has warnings but no failed row.
        harness_->Script(MessageType::RequestGetBatteryCondition, Batteries(true, true, {{c.charge, 0.1}}));
        StartRun();
        if (user) {
            ASSERT_TRUE(testsupport::PumpUntil([&] { return user->summaries == 1; }));
            user->Press(DialogResult::Cancelled);
        }
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(std::vector<int>{RunOutcome::Cancelled}, owner_->done);
        const auto results = ReadResults();
        EXPECT_EQ(c.error, results->GetErrorCode());
        EXPECT_EQ(c.message, results->GetErrorMessage());
        // The DialogExit log line with the rows appears only when a failed row ended the run, not
        // on the user's Cancel.
        EXPECT_EQ(c.error == 2000, m_log.Contains("VerifyConfigState::DialogExit: " + c.message));
    }
}

// Taken again after the restart it asked for, the settings step finds
// everything set: the check made after that restart is the only one, also
// across the restart that follows the step.
TEST_F(VerifyConfigTest, TheSettingsStepTakenAgainAfterItsRestartAsksForNoSecondCheck)
{
    // The steps are the settings step, a checkpoint, a reboot and a second checkpoint.
    Load({"<runsystemconfig/>", kCheckpoint, kReboot, kCheckpoint});
    // As saved by the step's first run, whose restart was checked.
    State().SetRetryCount(1);
    UserVerifyPrompt& user = User();
    StartRun();
    ASSERT_TRUE(RunToEnd()) << wxJoin(m_log.Texts(), '\n');
    // The settings step is asked for once, and no check or summary follows.
    EXPECT_EQ(1, harness_->Count(MessageType::RequestRunSystemConfig));
    EXPECT_EQ(0, user.summaries);
    EXPECT_TRUE(Checks().empty());
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
}

TEST_F(VerifyConfigTest, TheConfigurationProgramsRestartLeadsToOneCheck)
{
    Load({"<runsystemconfig/>", kCheckpoint, kReboot, kCheckpoint});
    // The fixture starts with no check pending.
    ASSERT_EQ(0, State().GetNoAutoConfig());
    UserVerifyPrompt& user = User();
    // The configuration program restarts the machine before the harness answers.
    harness_->Script(MessageType::RequestRunSystemConfig, [this](MessageData&) {
        harness_->Drop();
        return false;
    });
    StartRun();
    ASSERT_TRUE(ReachState(StateId::Reconnect));
    ControllerState saved;
    ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
    // Before the restart the saved state marks a check as pending, with the value 2.
    EXPECT_EQ(2, saved.GetNoAutoConfig());

    // Back after the restart: the pending check is reset and saved before it runs.
    ASSERT_TRUE(timers_->Fire(ControllerEventId::StateTimer));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return user.summaries == 1; }));
    ASSERT_TRUE(saved.Read(ControllerState::GetStateFileName(), true));
    // The pending mark is reset to 0 in the file as well as in memory before the check runs.
    EXPECT_EQ(0, saved.GetNoAutoConfig());
    EXPECT_EQ(0, State().GetNoAutoConfig());

    // The reboot later in the run is not followed by another check.
    user.Press(DialogResult::Continue);
    ASSERT_TRUE(RunToEnd()) << wxJoin(m_log.Texts(), '\n');
    // VerifyConfig appears once, after the first reconnect; the second reconnect goes straight
    // back to Running.
    const std::vector<int> states = {StateId::Ready,     StateId::Connected,    StateId::Running,
                                     StateId::Reconnect, StateId::Connected,    StateId::VerifyConfig,
                                     StateId::Running,   StateId::Reconnect,    StateId::Connected,
                                     StateId::Running,   StateId::Done};
    EXPECT_EQ(states, owner_->states);
    EXPECT_EQ(std::vector<int>{RunOutcome::Completed}, owner_->done);
    EXPECT_EQ(1, harness_->Count(MessageType::RequestRunSystemConfig));
    // Two checks, wireless and internet, all from the one check after the restart.
    EXPECT_EQ(2u, Checks().size());
    EXPECT_EQ(1, harness_->Count(MessageType::RequestGetPowerState));
}

}  // namespace
