#pragma once
// The heads-up display of a run: a small window in the top right corner of
// the screen with the project, the scenario, the iteration, the status, the
// estimates and the battery charge. It changes only when a value changes and
// keeps no timer of its own, so that it costs nothing while a run idles.

#include <wx/frame.h>

class wxStaticText;

class HUD : public wxFrame {
public:
    explicit HUD(wxWindow* mainWindow);

    bool Show(bool show = true) override;
    // Hides the display at the end of a run.
    void SlideOut();

    void SetProject(const wxString& text);
    void SetStatus(const wxString& text);
    void SetScenario(const wxString& text);
    // "%d" in a continuous run, else "%d/%d"; " (debug)" in debug mode.
    void SetIteration(int current, int count, bool debug, bool continuous);
    // -1 shows "-".
    void SetEstimatedPerformance(double value);
    void SetEstimatedBattery(double value);
    // Charge 0..1 (clamped) and whether the machine is plugged in.
    void SetBattery(double fraction, bool plugged);

    // The text of a line, for tests.
    wxString GetLine(int index) const;

private:
    enum Line { kProject, kScenario, kIteration, kStatus, kPerformance, kBattery, kCharge, kLines };

    void SetLine(Line line, const wxString& text);

    wxStaticText* lines_[kLines] = {};
};
