#pragma once
// The window "Tidewell 2014 Preflight": the items of the runner's profile,
// the required ones ticked and fixed, the optional ones to choose, and Save,
// which writes the choice to UserSavedConfig.txt and closes the window.
// Its texts follow the user-interface language.

#include "preflight/ChoiceEditor.h"

#include <wx/frame.h>

#include <vector>

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxPanel;
class wxSizer;

namespace preflight {

class PreflightFrame : public wxFrame {
public:
    // Shows the profile `profileName` of the installation.
    PreflightFrame(const Installation& installation, const wxString& profileName);

    // For tests: the check box of each item, in the profile's order.
    const std::vector<wxCheckBox*>& ItemBoxes() const { return boxes_; }
    wxButton* SaveButton() const { return save_; }

    // Saves and closes; on failure the error is shown and the window stays.
    // False when saving failed.
    bool SaveChoice();

private:
    wxSizer* CreateItems(wxPanel* panel, const wxString& profileName);
    wxSizer* CreateButtons(wxPanel* panel);
    void OnSave(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnItem(wxCommandEvent& event);

    ChoiceEditor editor_;
    std::vector<wxCheckBox*> boxes_;
    wxButton* save_ = nullptr;
};

}  // namespace preflight
