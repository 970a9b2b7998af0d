#pragma once
// The label texts of the report in the user's language. The browser owns the
// table; the report asks it for each label by the label's English text (the
// two paragraphs by the names below).

#include <wx/string.h>

class ReportLabels {
public:
    // Names of the two long labels; every other label is named by its
    // English text ("Benchmark", "Battery ", "Scores  ", ...).
    static constexpr const char* kCalibrationParagraph = "calibration paragraph";
    static constexpr const char* kDisclaimerParagraph = "disclaimer paragraph";

    virtual ~ReportLabels() = default;
    virtual wxString Get(const wxString& english) const = 0;
};
