// The status line of the heads-up display through a run's phases.
#include "app/HudStatus.h"
#include "controller/ControllerIds.h"

#include <gtest/gtest.h>

namespace {

using hudstatus::Phase;

TEST(HudStatusTest, EachStateBeginsThePhaseItBelongsTo)
{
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
    const Phase phases[] = {Phase::Starting,   Phase::Checking,  Phase::OnAcPower,
                            Phase::Unplugging, Phase::OnBattery, Phase::Ending};
    for (const Phase a : phases) {
        EXPECT_FALSE(hudstatus::PhaseText(a).empty());
        for (const Phase b : phases)
            EXPECT_TRUE(a == b || hudstatus::PhaseText(a) != hudstatus::PhaseText(b));
    }
}

}  // namespace
