#pragma once
// The heads-up display of a run: a small window that slides in at the top
// right corner of the screen with the project, the scenario, the status, the
// version, the iteration, the battery gauge and the running estimates, and
// slides out when the run ends. Its timers run only while it slides, so it
// costs nothing while a run idles.

#include <wx/frame.h>
#include <wx/timer.h>

class wxCustomBatteryIndciator;
class wxStaticText;
class wxStaticTextClipped;

class HUD : public wxFrame {
public:
    explicit HUD(wxWindow* mainWindow);

    bool Show(bool show = true) override;
    // Starts hiding by sliding up out of the screen.
    void SlideOut();

    void SetProject(const wxString& text);
    void SetStatus(const wxString& text);
    // The English names of the two scenarios are shown translated.
    void SetScenario(const wxString& text);
    // "%d" in a continuous run, else "%d/%d"; the debug suffix in debug mode.
    void SetIteration(int current, int count, bool debug, bool continuous);
    // -1 shows "-".
    void SetEstimatedPerformance(double value);
    void SetEstimatedBattery(double value);
    // Charge 0..1 (clamped) and whether the machine is plugged in.
    void SetBattery(double fraction, bool plugged);
    // The window's outline from the overlap image, when it is installed.
    void SetShape();

    // What the display shows, for tests.
    enum Field { kProject, kScenario, kStatus, kIteration, kPerformance, kBattery };
    wxString GetShownText(Field field) const;
    const wxCustomBatteryIndciator& GetGauge() const { return *gauge_; }
    // Milliseconds between two one-pixel steps of a slide, 0 when still.
    int GetTickInterval() const { return tickInterval_; }

private:
    void SetLabels();
    void OnSlideInTimer(wxTimerEvent& event);
    void OnSlideOutTimer(wxTimerEvent& event);
    static void Repaint(wxWindow* window);

    wxWindow* logo_ = nullptr;
    wxWindow* textImage_ = nullptr;
    wxStaticTextClipped* project_ = nullptr;
    wxStaticTextClipped* scenario_ = nullptr;
    wxStaticTextClipped* status_ = nullptr;
    wxCustomBatteryIndciator* gauge_ = nullptr;
    wxString logoPath_;
    wxString textImagePath_;
    wxString overlapPath_;
    wxStaticText* iteration_ = nullptr;
    wxStaticText* performance_ = nullptr;
    wxStaticText* battery_ = nullptr;
    wxString labels_[9];
    wxString imageFolder_;
    wxTimer slideIn_;
    wxTimer slideOut_;
    int tickInterval_ = 0;
    // Where the slide has put the window: the window manager reports moves
    // back late or not at all, so the slide counts on its own.
    int left_ = 0;
    int top_ = 0;
};
