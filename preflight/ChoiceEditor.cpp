/*
 * Keeps which optional items of one profile the user has chosen. Load reads the profile and the
 * saved list, Choose and IsChosen edit and query it by item index, and Save writes it back.
 * chosen_ holds one flag per item of profile_, so Load must run before the other calls.
 */
#include "preflight/ChoiceEditor.h"

#include "preflight/SavedChoices.h"

namespace preflight {

ChoiceEditor::ChoiceEditor(const Installation& installation) : installation_(installation) {}

bool ChoiceEditor::Load(const wxString& name, wxString& error, wxString& warning)
{
    SystemConfig config;
    if (!config.Load(installation_.ProfileFile(), error))
        return false;
    const Profile* profile = config.Find(name);
    if (profile == nullptr) {
        error = wxString::Format("%s has no profile \"%s\"", installation_.ProfileFile(), name);
        return false;
    }
    profile_ = *profile;
    std::vector<wxString> saved;
    bool exists = false;
    // An unreadable saved list leaves only the warning and starts from nothing chosen.
    if (!SavedChoices::Read(installation_.ChoicesFile(), saved, exists, warning))
        saved.clear();
    chosen_.assign(profile_.items.size(), false);
    // Saved names that match no item are dropped here, so the next Save removes them from the
    // file.
    for (const wxString& script : saved) {
        // The item's offset from the start of profile_.items is its index: the third item sets
        // chosen_[2].
        if (const ConfigItem* item = profile_.FindByScript(script))
            chosen_[static_cast<size_t>(item - profile_.items.data())] = true;
    }
    return true;
}

bool ChoiceEditor::IsChosen(size_t index) const
{
    // An index out of range reads as not chosen.
    return index < chosen_.size() && (profile_.items[index].required || chosen_[index]);
}

void ChoiceEditor::Choose(size_t index, bool chosen)
{
    if (index < chosen_.size())
        chosen_[index] = chosen;
}

bool ChoiceEditor::Save(wxString& error) const
{
    std::vector<wxString> scripts;
    // Going through the profile rather than chosen_ keeps the profile's order and includes
    // required items whatever their flag says.
    for (size_t index = 0; index < profile_.items.size(); ++index) {
        if (IsChosen(index))
            scripts.push_back(profile_.items[index].script);
    }
    return SavedChoices::Write(installation_.ChoicesFile(), scripts, error);
}

}  // namespace preflight
