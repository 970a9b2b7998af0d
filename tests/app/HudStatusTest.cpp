// The status line of the heads-up display through a run's phases.
#include "app/HudStatus.h"
#include "controller/ControllerIds.h"
#include "platform/FakeSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using hudstatus::Phase;

TEST(HudStatusTest, EachStateBeginsThePhaseItBelongsTo)
{
    // PhaseOf takes the controller state, whether the battery run has started, and the phase shown
    // now. Running maps to OnAcPower before the battery run and to OnBattery after it. Battery is
    // Unplugging only before the battery run starts. Error and Done end the run whatever the flag.
    // Connected and Reconnect return the current phase unchanged.
    const struct {
        const char* name;
        int state;
        bool batteryRunStarted;
        Phase current;
        Phase expected;
    } cases[] = {
        {"the check", StateId::VerifyConfig, false, Phase::Starting, Phase::Checking},
        {"running before the battery phase", StateId::Running, false, Phase::Checking, Phase::OnAcPower},
        {"the unplug prompt", StateId::Battery, false, Phase::OnAcPower, Phase::Unplugging},
        {"running on battery", StateId::Running, true, Phase::Unplugging, Phase::OnBattery},
        {"a later pass over the battery step", StateId::Battery, true, Phase::OnBattery, Phase::OnBattery},
        {"a reconnect keeps the phase", StateId::Reconnect, true, Phase::OnBattery, Phase::OnBattery},
        {"connected keeps the phase", StateId::Connected, false, Phase::Starting, Phase::Starting},
        {"an error", StateId::Error, true, Phase::OnBattery, Phase::Ending},
        {"the end", StateId::Done, false, Phase::OnAcPower, Phase::Ending},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, hudstatus::PhaseOf(c.state, c.batteryRunStarted, c.current)) << c.name;
}

TEST(HudStatusTest, EachPhaseHasItsOwnLineAndTheStartKeepsItsText)
{
    EXPECT_EQ("Starting test...", hudstatus::PhaseText(Phase::Starting));
    // The six phases, compared in pairs below: 36 pairs, of which the six where a == b are
    // skipped, so every other pair must give different texts.
    const Phase phases[] = {Phase::Starting,   Phase::Checking,  Phase::OnAcPower,
                            Phase::Unplugging, Phase::OnBattery, Phase::Ending};
    for (const Phase a : phases) {
        EXPECT_FALSE(hudstatus::PhaseText(a).empty());
        for (const Phase b : phases)
            EXPECT_TRUE(a == b || hudstatus::PhaseText(a) != hudstatus::PhaseText(b));
    }
}

// The harness's own words for the check and the unplugging, and the empty
// text it reports once the machine is unplugged, give way to the phase's
// line; what runs in a phase is shown as reported.
TEST(HudStatusTest, TheHarnessNamesOfAPhaseShowAsThePhaseLine)
{
    // ReportedText maps the harness's names for a phase to that phase's line: "Verification" and
    // its misspelling "Verifcation" map to Checking, "Waiting for unplug." maps to Unplugging, and
    // an empty text maps to the current phase's line.
    const struct {
        const char* reported;
        Phase phase;
        Phase shown;
    } cases[] = {
        {"Verification", Phase::Checking, Phase::Checking},
        {"Verifcation", Phase::Checking, Phase::Checking},
        {"Waiting for unplug.", Phase::Unplugging, Phase::Unplugging},
        {"", Phase::OnBattery, Phase::OnBattery},
        {"", Phase::Unplugging, Phase::Unplugging},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hudstatus::PhaseText(c.shown), hudstatus::ReportedText(c.reported, c.phase)) << c.reported;
    // Any other reported text, such as a workload name or a pause, passes through unchanged
    // whatever the phase.
    EXPECT_EQ("Render", hudstatus::ReportedText("Render", Phase::OnBattery));
    EXPECT_EQ("Pause 12 sec", hudstatus::ReportedText("Pause 12 sec", Phase::OnAcPower));
}

// Every phase line, the start's included, in German and Chinese.
TEST(HudStatusTest, EachPhaseIsNamedInTheUserInterfaceLanguage)
{
    const Phase phases[] = {Phase::Starting,   Phase::Checking,  Phase::OnAcPower,
                            Phase::Unplugging, Phase::OnBattery, Phase::Ending};
    auto system = std::make_unique<platform::FakeSystem>();
    // The reference is taken before ownership moves into InstallSystem, so that the language can
    // be changed between calls to PhaseText.
    platform::FakeSystem& fake = *system;
    platform::InstallSystem(std::move(system));
    for (const Phase phase : phases) {
        fake.language = platform::kLanguageEnglish;
        const wxString english = hudstatus::PhaseText(phase);
        for (const int language : {platform::kLanguageGerman, platform::kLanguageChinese}) {
            fake.language = language;
            // Each translation is compared only with the English text; German and Chinese are not
            // compared with each other.
            EXPECT_NE(english, hudstatus::PhaseText(phase)) << english << " in " << language;
        }
    }
    // Uninstalls the fake so that later tests do not run against it.
    platform::InstallSystem(nullptr);
}

}  // namespace
