/*
 * Checks the retry countdown's text and Tick: each Tick takes a second off and returns true, and a
 * Tick made at zero returns false.
 */
#include "controller/RetryCountdown.h"

#include <gtest/gtest.h>

TEST(RetryCountdownTest, CountsDownToZeroAndEndsOneStepLater)
{
    RetryCountdown countdown("Script failed", 2, 1);
    EXPECT_EQ("Script failed\n\nAutomatic retry in 2 seconds", countdown.Text());
    ASSERT_TRUE(countdown.Tick());
    EXPECT_EQ("Script failed\n\nAutomatic retry in 1 second", countdown.Text());
    ASSERT_TRUE(countdown.Tick());
    EXPECT_EQ("Script failed\n\nAutomatic retry in 0 seconds", countdown.Text());
    EXPECT_FALSE(countdown.Tick());
}

// With zero seconds the first Tick already ends it; the third argument of 1 gives a 1000 ms step.
TEST(RetryCountdownTest, ZeroSecondsEndAfterOneStep)
{
    RetryCountdown countdown("x", 0, 1);
    EXPECT_EQ(1000, countdown.GetStepMs());
    EXPECT_FALSE(countdown.Tick());
}
