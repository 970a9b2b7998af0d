/*
 * Checks BatteryEstimator's projection of a run's length. It answers -1 until the recorded charge
 * has changed ten times, then gives an estimate from the whole minutes elapsed since the start, 50
 * in these cases. Points alternate a minute and a charge fraction, and an "i" counts as a reading
 * of 0.
 */
#include "controller/ControllerState.h"
#include "controller/RunningState.h"
#include "tests/controller/ScriptedRun.h"

#include <gtest/gtest.h>

namespace {

TEST(BatteryEstimatorTest, EstimatesOnlyOnceTheReadingHasChangedTenTimes)
{
    const wxDateTime now(14, wxDateTime::Dec, 2026, 12, 0, 0);
    controllertest::ManualClock clock(now);
    const struct {
        const char* name;
        const char* points;
        double estimate;
    } cases[] = {
        {"nine changes", "0,0.99,1,0.98,2,0.97,3,0.96,4,0.95,5,0.94,6,0.93,7,0.92,8,0.91", -1.0},
        {"ten changes", "0,0.99,1,0.98,2,0.97,3,0.96,4,0.95,5,0.94,6,0.93,7,0.92,8,0.91,9,0.90", 50.0},
        {"a repeated reading is no change", "0,0.99,1,0.98,2,0.97,3,0.96,4,0.95,5,0.94,6,0.93,7,0.92,8,0.91,9,0.91",
         -1.0},
        {"an iteration mark counts as a reading of 0", "0,0.99,1,0.98,2,0.97,3,0.96,4,0.95,5,0.94,6,0.93,7,0.92,8,0.91,9,i",
         50.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerState state;
        // A repeated last reading makes only nine changes, so that row stays at -1.
        state.SetBatteryPoints(c.points);
        // 30 whole minutes: the seconds beyond them do not count.
        state.SetStartTimestamp(now - wxTimeSpan(0, 30, 59));
        BatteryEstimator estimator(state, clock);
        // (30 * 100) / (100 - 40)
        EXPECT_DOUBLE_EQ(c.estimate, estimator.BatteryEstimate(0.4));
    }
}

}  // namespace
