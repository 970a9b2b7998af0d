#pragma once
// The three languages of the pictures: their folder below "Images", the face
// their texts are set in, and the texts themselves.

#include <wx/string.h>

namespace images {

enum class Language { English, German, Chinese };

inline constexpr Language kLanguages[] = {Language::English, Language::German, Language::Chinese};

// The texts the pictures show, in one language.
struct Texts {
    wxString tagline;
    wxString settings, settingsNote;
    wxString results, resultsNote;
    wxString about, aboutNote;
    wxString help, helpNote;
    wxString exit, exitNote;
    wxString restartNote;
    wxString start;
    wxString productivity, media;
    wxString runSteps;
    wxString preparation, preparationNote;
    wxString batteryPhase, batteryPhaseNote;
    wxString result, resultNote;
    wxString helpHint;
    wxString hudTagline;
    wxString resultsTitle, lite;
    wxString workloads, workloadsNote;
    wxString signedResults, signedResultsNote;
    wxString workingGroup;
};

// "en", "de" or "zr-hans".
const char* FolderOf(Language language);
// The face of the fonts that scripts/install-deps installs for the language.
wxString FaceOf(Language language);
const Texts& TextsOf(Language language);

}  // namespace images
