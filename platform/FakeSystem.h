#pragma once
// A system facility for tests: every answer is a field the test sets, and
// window activations are recorded.

#include "platform/Platform.h"

#include <wx/arrstr.h>

namespace platform {

class FakeSystem : public ISystem {
public:
    bool administrator = true;
    bool elevated = false;
    int language = kLanguageEnglish;
    wxString osName = "Linux";
    wxString osVersion = "1";
    wxArrayString windowTitles;  // the top-level windows that exist
    wxArrayString activated;     // titles passed to ActivateWindow, in order

    bool IsAdministrator() override { return administrator; }
    bool IsElevated() override { return elevated; }
    int GetUiLanguage() override { return language; }
    wxString GetOsName() override { return osName; }
    wxString GetOsVersion() override { return osVersion; }
    bool ActivateWindow(const wxString& title) override;
};

}  // namespace platform
