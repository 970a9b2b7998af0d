#pragma once
// The label texts that the report and its PDF print, in the user's language
// (Chinese for 2052, German for 1031, English otherwise). A label is looked
// up by its English text; "%s" in a label is where the registered mark goes.

#include <wx/string.h>

#include <map>

class BrowserLabels {
public:
    // The labels of the language (one of platform::UiLanguage).
    explicit BrowserLabels(int language);

    int GetLanguage() const { return language_; }
    // The label whose English text is `english`; an unknown label is given
    // back as it was asked for, so a report never loses a line over it.
    wxString Get(const wxString& english) const;
    // How many labels there are.
    size_t Count() const { return labels_.size(); }

    // The English texts of the two paragraphs.
    static const char* const kCalibrationParagraph;
    static const char* const kDisclaimerParagraph;

private:
    int language_;
    std::map<wxString, wxString> labels_;
};
