#pragma once
// The system facility on Linux, and on the simulated notebook.
//
// - Administrator: effective uid 0. On the simulated notebook a file "admin"
//   in its folder holding "1" or "0" decides instead, so that the demo and the
//   whole-run tests can play an administrator without running as root; without
//   that file the effective uid decides there too.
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
    int GetUiLanguage() override;
    wxString GetOsName() override;
    wxString GetOsVersion() override;
    bool ActivateWindow(const wxString& title) override;

private:
    wxString osReleaseFile_;
    wxString adminFile_;
    wxString display_;
};

}  // namespace platform
