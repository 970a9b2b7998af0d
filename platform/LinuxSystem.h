#pragma once
// The system facility on Linux, and on the simulated notebook.
//
// - Administrator: root, or a process of a member of the machine's
//   administrators' group (see AdministratorsGroup). On the simulated notebook
//   a file "admin" in its folder holding "1" or "0" says whether the user is a
//   member instead, and "root" that the user is root, so that the demo and
//   the whole-run tests can play any user whoever runs them; without that
//   file the process's groups decide there too.
// - Elevated: effective uid 0; on the simulated notebook with an "admin"
//   file, whether that file says "root".
// - UI language: from the locale, see UiLanguageFromEnvironment.
// - OS name and version: from the os-release file, see ReadOsRelease.
// - Windows: activated on the X display named at construction (the DISPLAY
//   of the process); without a display no window is ever found.

#include "platform/Platform.h"

namespace platform {

class LinuxSystem : public ISystem {
public:
    // `adminFile` is empty on a real machine.
    LinuxSystem(const wxString& osReleaseFile, const wxString& adminFile, const wxString& display);

    bool IsAdministrator() override;
    bool IsElevated() override;
    int GetUiLanguage() override;
    wxString GetOsName() override;
    wxString GetOsVersion() override;
    bool ActivateWindow(const wxString& title) override;

private:
    // What the simulated notebook's admin file says: "1", "0" or "root";
    // empty without a file that says one of them (logged).
    wxString SimulatedUser();

    wxString osReleaseFile_;
    wxString adminFile_;
    wxString display_;
};

}  // namespace platform
