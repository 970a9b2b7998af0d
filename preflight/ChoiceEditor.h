#pragma once
// The user's choice of optional items, as the settings window edits it:
// the profile's items, which of them are chosen, and saving the choice to
// UserSavedConfig.txt.

#include "preflight/Preflight.h"
#include "preflight/SystemConfig.h"

#include <wx/string.h>

#include <vector>

namespace preflight {

class ChoiceEditor {
public:
    explicit ChoiceEditor(const Installation& installation);

    // Reads the profile file and the saved choice. False, with `error` set,
    // when the profile file cannot be read or has no profile `name`: then
    // there is nothing to edit. A saved choice that cannot be read is
    // reported in `warning` and counts as no choice; saving replaces it.
    bool Load(const wxString& name, wxString& error, wxString& warning);

    const Profile& GetProfile() const { return profile_; }
    // Required items are always chosen.
    bool IsChosen(size_t index) const;
    void Choose(size_t index, bool chosen);

    // Writes every chosen item, the required ones included, in the profile's
    // order; false with `error` set when the file cannot be written.
    bool Save(wxString& error) const;

private:
    Installation installation_;
    Profile profile_;
    std::vector<bool> chosen_;
};

}  // namespace preflight
