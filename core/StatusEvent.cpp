/*
 * Implements the status event in which every field is paired with a flag. Each setter stores its
 * value and raises its flag. The copy constructor carries values and flags across and deep-copies
 * the three texts, which Clone relies on when wxWidgets queues the event to another thread.
 */
#include "core/StatusEvent.h"

// Defines the event type declared in the header; handlers bound to StatusEventType receive
// StatusEvent objects.
wxDEFINE_EVENT(StatusEventType, StatusEvent);

// With the default arguments this is an event of StatusEventType with id 0, and every field starts
// invalid.
StatusEvent::StatusEvent(int id, wxEventType type)
    : wxEvent(id, type)
{
}

// wxString::Clone makes the deep copies: a clone may be handed to another
// thread while the sender keeps using its own event.
StatusEvent::StatusEvent(const StatusEvent& other)
    : wxEvent(other),
      project_(other.project_.Clone()),
      statusMessage_(other.statusMessage_.Clone()),
      scenario_(other.scenario_.Clone()),
      progress_(other.progress_),
      batteryPercent_(other.batteryPercent_),
      estimatedPerformance_(other.estimatedPerformance_),
      estimatedBattery_(other.estimatedBattery_),
      projectValid_(other.projectValid_),
      statusMessageValid_(other.statusMessageValid_),
      scenarioValid_(other.scenarioValid_),
      progressValid_(other.progressValid_),
      plugged_(other.plugged_),
      batteryPercentValid_(other.batteryPercentValid_),
      estimatedBatteryValid_(other.estimatedBatteryValid_),
      estimatedPerformanceValid_(other.estimatedPerformanceValid_),
      pluggedValid_(other.pluggedValid_)
{
}

wxEvent* StatusEvent::Clone() const
{
    // Returns a new heap event that the caller, normally wxWidgets' event queue, owns and deletes.
    return new StatusEvent(*this);
}

void StatusEvent::SetProject(const wxString& project)
{
    project_ = project;
    projectValid_ = true;
}

void StatusEvent::SetStatusMessage(const wxString& message)
{
    statusMessage_ = message;
    statusMessageValid_ = true;
}

void StatusEvent::SetScenario(const wxString& scenario)
{
    scenario_ = scenario;
    scenarioValid_ = true;
}

void StatusEvent::SetProgress(int progress)
{
    progress_ = progress;
    progressValid_ = true;
}

// Both flags are raised together, so IsBatteryPercentValid and IsPluggedValid agree for any event
// built through these setters.
void StatusEvent::SetBattery(double percent, bool plugged)
{
    batteryPercent_ = percent;
    plugged_ = plugged;
    batteryPercentValid_ = true;
    pluggedValid_ = true;
}

void StatusEvent::SetEstimatedPerformance(double performance)
{
    estimatedPerformance_ = performance;
    estimatedPerformanceValid_ = true;
}

void StatusEvent::SetEstimatedBattery(double battery)
{
    estimatedBattery_ = battery;
    estimatedBatteryValid_ = true;
}
