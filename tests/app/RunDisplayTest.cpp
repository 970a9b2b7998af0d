/*
 * Checks the texts the run display shows: the tray text for each controller state, the scenario
 * line with its retry count, and the messages given when the result browser is missing.
 */
#include "app/RunDisplay.h"
#include "app/RunEnd.h"
#include "controller/ControllerIds.h"

#include <gtest/gtest.h>

namespace {

TEST(RunDisplayTest, TheTrayTellsTheControllersState)
{
    // An unknown id such as 0x1000000A, and zero, both give an empty tray text.
    const struct {
        int state;
        const char* text;
    } cases[] = {
        {StateId::Ready, "Ready"},
        {StateId::Connected, "Connected"},
        {StateId::VerifyConfig, "Verify Configuration"},
        {StateId::Reconnect, "Reconnecting"},
        {StateId::Running, "Running"},
        {StateId::Battery, "Battery"},
        {StateId::Error, "Error"},
        {StateId::Cancel, "Cancel"},
        {StateId::Done, "Done"},
        {0x1000000A, ""},
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, TrayTextOfState(c.state)) << std::hex << c.state;
}

TEST(RunDisplayTest, TheScenarioLineCountsTheRetries)
{
    // Zero retries add nothing, one retry is singular, and more are plural.
    EXPECT_EQ("Media Creation", ScenarioLine("Media Creation", 0));
    EXPECT_EQ("Media Creation (1 retry)", ScenarioLine("Media Creation", 1));
    EXPECT_EQ("Media Creation (2 retries)", ScenarioLine("Media Creation", 2));
}

TEST(RunDisplayTest, AMissingResultBrowserIsReportedWithOrWithoutAResult)
{
    // The browser is looked for beside this program, where there is none.
    EXPECT_EQ(runend::Launch::Missing, runend::LaunchResultsViewer("/results/Lab1/Lab1.fdr"));
    // An empty result path gives the missing-browser line alone; a path puts "Test completed." on
    // a line before it.
    EXPECT_EQ("Unable to launch Result Browser, not installed", runend::BrowserMissingMessage(wxString()));
    EXPECT_EQ("Test completed.\nUnable to launch Result Browser, not installed",
              runend::BrowserMissingMessage("/results/Lab1/Lab1.fdr"));
}

}  // namespace
