#pragma once
// The pictures of the main window, from the installation's image folder of
// the user-interface language ("backgrounds", "tabs" and "buttons").

#include <wx/gdicmn.h>
#include <wx/string.h>

struct MainWindowImagePaths {
    wxString background;
    wxString outline;
    // Each tab: normal, hover, pressed and, for the settings tab, disabled.
    wxString settingsTab[4];
    wxString resultsTab[3];
    wxString helpTab[3];
    wxString aboutTab[3];
    wxString exitTab[3];
    wxString start[3];
    wxString checkboxOn;
    wxString checkboxOff;
    wxString exitButton;
    wxString buttons;  // the folder of the scenario buttons

    // "%BENCHMARK_DIR%/Images/<language>/<folder>/<file>" for each picture.
    static MainWindowImagePaths InUiLanguage();
    // normal, pressed, disabled, hover of the scenario button of a group.
    wxString ScenarioPicture(const wxString& groupId, const char* suffix) const;
};

// The size of the background when the installation has no picture of it.
extern const wxSize kStandInBackgroundSize;
