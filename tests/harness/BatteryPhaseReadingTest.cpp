/*
 * Tests BatteryPhaseReading, which turns a series of power reports into one battery level per
 * reading for a phase. Report builds each report from a list of shares, where every battery holds
 * that share of a 50 Wh full charge or has an unknown charge. The first reading with every charge
 * known fixes which batteries the phase counts. Later readings are skipped with a problem text
 * while a charge is unknown, and they answer status 1016 once the battery set has changed, until
 * Reset starts a new phase.
 */
#include "harness/BatteryPhaseReading.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// One battery as the platform reports it: what it holds of its full charge
// (50 Wh), or unknown.
platform::BatteryState Battery(std::optional<double> share)
{
    platform::BatteryState battery;
    battery.fullCharged = 50.0;
    battery.designed = 50.0;
    battery.chargeKnown = share.has_value();
    // An unknown charge still gets remaining 0, so only chargeKnown marks it as unknown.
    battery.remaining = share.value_or(0.0) * 50.0;
    return battery;
}

platform::PowerReport Report(const std::vector<std::optional<double>>& shares)
{
    platform::PowerReport report;
    report.deviceListObtained = true;
    for (const std::optional<double>& share : shares)
        report.batteries.push_back(Battery(share));
    return report;
}

constexpr double kSkipped = -1.0;

struct Step {
    std::vector<std::optional<double>> batteries;
    double level;  // kSkipped when the reading is skipped
    int status;
};

struct PhaseCase {
    const char* name;
    std::vector<Step> steps;
};

// Two batteries at 3 % and 40 % read 21.5 %; with the threshold at 7 %, no
// reading of the phase below may fall under it by a battery's absence, also
// not one at the phase's start.
TEST(BatteryPhaseReadingTest, TheLevelMeasuresTheSameBatteriesFromTheFirstReadingToTheLast)
{
    const std::nullopt_t unknown = std::nullopt;
    // The level is remaining over full summed across the batteries; with equal 50 Wh capacities
    // that is the mean, for example (0.03 + 0.40) / 2 = 0.215.
    const PhaseCase cases[] = {
        {"both read", {{{0.03, 0.40}, 0.215, 0}, {{0.02, 0.38}, 0.20, 0}}},
        {"the second unknown for one reading: skipped, never 3 %",
         {{{0.03, 0.40}, 0.215, 0}, {{0.03, unknown}, kSkipped, 0}, {{0.03, 0.39}, 0.21, 0}}},
        {"the first unknown for one reading",
         {{{0.03, 0.40}, 0.215, 0}, {{unknown, 0.40}, kSkipped, 0}, {{0.03, 0.40}, 0.215, 0}}},
        {"the second unknown at the start: skipped until both are read, never 5 % alone",
         {{{0.05, unknown}, kSkipped, 0}, {{0.05, unknown}, kSkipped, 0}, {{0.05, 0.90}, 0.475, 0},
          {{0.05, unknown}, kSkipped, 0}}},
        {"nothing readable yet: the first complete reading decides",
         {{{unknown, unknown}, kSkipped, 0}, {{0.50, 0.70}, 0.60, 0}, {{0.50, unknown}, kSkipped, 0}}},
        {"the batteries are fixed by the complete reading, not by one before it",
         {{{0.40, unknown}, kSkipped, 0}, {{0.40}, 0.40, 0}, {{0.40, 0.90}, kSkipped, 1016}}},
        {"the second goes away", {{{0.03, 0.40}, 0.215, 0}, {{0.03}, kSkipped, 1016}, {{0.03}, kSkipped, 1016}}},
        {"a battery appears", {{{0.40}, 0.40, 0}, {{0.39, 0.95}, kSkipped, 1016}}},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        BatteryPhaseReading phase;
        int index = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(index++);
            const BatteryPhaseReading::Reading reading = phase.Read(Report(step.batteries));
            // A skipped reading has no level and must name its problem.
            if (step.level == kSkipped) {
                EXPECT_FALSE(reading.level.has_value());
                EXPECT_FALSE(reading.problem.empty());
            } else {
                ASSERT_TRUE(reading.level.has_value());
                EXPECT_NEAR(step.level, *reading.level, 1e-9);
            }
            // Status is checked on every step, skipped or not, so a changed battery set shows 1016
            // even when there is no level.
            EXPECT_EQ(step.status, reading.status);
        }
    }
}

TEST(BatteryPhaseReadingTest, ANewPhaseDecidesAgainWhichBatteriesCount)
{
    BatteryPhaseReading phase;
    // Two batteries fix the phase's set, so a reading with one battery afterwards counts as a
    // change and answers 1016.
    ASSERT_TRUE(phase.Read(Report({0.5, 0.5})).level.has_value());
    EXPECT_EQ(1016, phase.Read(Report({0.5})).status);
    // After Reset the single battery becomes the phase's set and reads 0.5 with status 0.
    phase.Reset();
    const BatteryPhaseReading::Reading reading = phase.Read(Report({0.5}));
    EXPECT_EQ(0, reading.status);
    ASSERT_TRUE(reading.level.has_value());
    EXPECT_DOUBLE_EQ(0.5, *reading.level);
}

}  // namespace
