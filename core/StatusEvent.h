#pragma once
// The event that carries the progress of a run from the code that knows it to
// the code that shows or forwards it. Every field has its own valid flag, so an
// event carries any subset of the fields and a receiver updates only those.

#include <wx/event.h>
#include <wx/string.h>

class StatusEvent;
wxDECLARE_EVENT(StatusEventType, StatusEvent);

class StatusEvent : public wxEvent {
public:
    explicit StatusEvent(int id = 0, wxEventType type = StatusEventType);
    StatusEvent(const StatusEvent& other);
    StatusEvent& operator=(const StatusEvent&) = delete;

    // A copy whose texts share no buffer with this event, so that an event
    // built on a worker thread can be queued to the GUI thread.
    wxEvent* Clone() const override;

    void SetProject(const wxString& project);
    void SetStatusMessage(const wxString& message);
    void SetScenario(const wxString& scenario);
    void SetProgress(int progress);
    // The percent and the plugged state are always reported together.
    void SetBattery(double percent, bool plugged);
    void SetEstimatedPerformance(double performance);
    void SetEstimatedBattery(double battery);

    wxString GetProject() const { return project_; }
    wxString GetStatusMessage() const { return statusMessage_; }
    wxString GetScenario() const { return scenario_; }
    int GetProgress() const { return progress_; }
    double GetBatteryPercent() const { return batteryPercent_; }
    bool IsPlugged() const { return plugged_; }
    double GetEstimatedPerformance() const { return estimatedPerformance_; }
    double GetEstimatedBattery() const { return estimatedBattery_; }

    bool IsProjectValid() const { return projectValid_; }
    bool IsStatusMessageValid() const { return statusMessageValid_; }
    bool IsScenarioValid() const { return scenarioValid_; }
    bool IsProgressValid() const { return progressValid_; }
    bool IsBatteryPercentValid() const { return batteryPercentValid_; }
    bool IsPluggedValid() const { return pluggedValid_; }
    bool IsEstimatedBatteryValid() const { return estimatedBatteryValid_; }
    bool IsEstimatedPerformanceValid() const { return estimatedPerformanceValid_; }

private:
    wxString project_;
    wxString statusMessage_;
    wxString scenario_;
    int progress_ = 0;
    double batteryPercent_ = 0.0;
    double estimatedPerformance_ = 0.0;
    double estimatedBattery_ = 0.0;
    bool projectValid_ = false;
    bool statusMessageValid_ = false;
    bool scenarioValid_ = false;
    bool progressValid_ = false;
    bool plugged_ = false;
    bool batteryPercentValid_ = false;
    bool estimatedBatteryValid_ = false;
    bool estimatedPerformanceValid_ = false;
    bool pluggedValid_ = false;
};
