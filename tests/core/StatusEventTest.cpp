/*
 * Checks StatusEvent, a custom event in which each field has a valid flag that only its own setter
 * raises. A new event has every flag down and zero or empty values. Each setter touches only its
 * own flags. Clone makes an independent copy that keeps the type and the id. The event reaches
 * handlers bound to StatusEventType.
 */
#include "core/StatusEvent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every valid flag, in a fixed order, for comparing events at a glance.
std::vector<bool> Flags(const StatusEvent& e)
{
    // This order is the one the tests' boolean vectors follow: project, status message, scenario,
    // progress, battery percent, plugged, estimated battery, estimated performance.
    return {e.IsProjectValid(), e.IsStatusMessageValid(), e.IsScenarioValid(), e.IsProgressValid(),
            e.IsBatteryPercentValid(), e.IsPluggedValid(), e.IsEstimatedBatteryValid(),
            e.IsEstimatedPerformanceValid()};
}

TEST(StatusEvent, ANewEventCarriesNothing)
{
    const StatusEvent event;
    EXPECT_EQ(event.GetEventType(), StatusEventType);
    EXPECT_EQ(event.GetId(), 0);
    EXPECT_EQ(Flags(event), std::vector<bool>(8, false));
    EXPECT_TRUE(event.GetProject().empty() && event.GetStatusMessage().empty() && event.GetScenario().empty());
    EXPECT_EQ(event.GetProgress(), 0);
    EXPECT_EQ(event.GetBatteryPercent(), 0.0);
    EXPECT_FALSE(event.IsPlugged());
}

TEST(StatusEvent, EachSetterSetsItsOwnFlags)
{
    StatusEvent battery;
    // SetBattery raises both the battery percent flag and the plugged flag, the fifth and sixth
    // entries.
    battery.SetBattery(0.5, false);
    EXPECT_EQ(Flags(battery), (std::vector<bool>{false, false, false, false, true, true, false, false}));
    EXPECT_EQ(battery.GetBatteryPercent(), 0.5);
    EXPECT_FALSE(battery.IsPlugged());

    StatusEvent scenario;
    scenario.SetScenario("Office");
    // A second call replaces the scenario instead of adding to it.
    scenario.SetScenario("Video");
    EXPECT_EQ(scenario.GetScenario(), "Video");
    EXPECT_TRUE(scenario.IsScenarioValid());

    StatusEvent estimates;
    estimates.SetEstimatedPerformance(1.5);
    estimates.SetEstimatedBattery(300.0);
    EXPECT_EQ(Flags(estimates), (std::vector<bool>{false, false, false, false, false, false, true, true}));
    EXPECT_EQ(estimates.GetEstimatedPerformance(), 1.5);
    EXPECT_EQ(estimates.GetEstimatedBattery(), 300.0);
}

TEST(StatusEvent, CloneCopiesFieldsAndFlagsIntoBuffersOfItsOwn)
{
    StatusEvent progress;
    progress.SetProgress(17);
    // Clone hands back a new event, which the unique_ptr then owns. The cast that follows relies
    // on that event being a StatusEvent.
    std::unique_ptr<wxEvent> progressClone(progress.Clone());
    const auto& copy = static_cast<const StatusEvent&>(*progressClone);
    EXPECT_EQ(Flags(copy), Flags(progress));
    EXPECT_EQ(copy.GetProgress(), 17);

    StatusEvent texts(5);
    texts.SetProject("Project");
    texts.SetStatusMessage("Collecting System Info...");
    std::unique_ptr<wxEvent> textsClone(texts.Clone());
    const auto& textCopy = static_cast<const StatusEvent&>(*textsClone);
    EXPECT_EQ(textCopy.GetId(), 5);
    EXPECT_EQ(textCopy.GetEventType(), StatusEventType);
    EXPECT_EQ(textCopy.GetStatusMessage(), "Collecting System Info...");
    // The original is changed after cloning, yet the copy keeps its message, so the two do not
    // share the text.
    texts.SetStatusMessage("changed");
    EXPECT_EQ(textCopy.GetStatusMessage(), "Collecting System Info...");
    EXPECT_EQ(textCopy.GetProject(), "Project");
}

TEST(StatusEvent, ReachesHandlersBoundToItsType)
{
    wxEvtHandler handler;
    int progress = 0;
    // The lambda takes a StatusEvent reference, and Bind accepts that only if StatusEventType is
    // tied to that class.
    handler.Bind(StatusEventType, [&](StatusEvent& event) { progress = event.GetProgress(); });
    StatusEvent event;
    event.SetProgress(3);
    handler.ProcessEvent(event);
    EXPECT_EQ(progress, 3);
}

}  // namespace
