#pragma once
// The note that a start ended a run but could not save the result that says
// so (its folder full, the file made unchangeable). The run's files stay as
// they were for a later start, which ends the run again from them: the note
// tells that start what this one found, and its result says that it could
// not be saved at first. Kept in bin/ beside the state files.

#include <wx/datetime.h>
#include <wx/string.h>

namespace unsavedend {

struct Note {
    wxString result;  // the result file the ending was for
    wxString found;   // what the start found: one of the words below
    wxDateTime when;  // when that start ended the run
};

// What a start found of the run it ended.
extern const char* const kInterrupted;  // its state: a restart nobody asked for
extern const char* const kDamaged;      // its state files damaged
extern const char* const kMissing;      // no state file
extern const char* const kStale;        // a state from before its battery phase

// Writes the note, unless one for the same result is there already (the first
// start that could not save it is the one the result names); false when it
// cannot be written (logged).
bool Record(const Note& note);
// The note for the result `result`, when there is one.
bool Read(const wxString& result, Note& note);
// Removes the note (its run has ended, or another run starts).
void Remove();

// What the result says of it: "the result could not be saved by the start of
// <when> that ended the run; a later start saved it".
wxString Describe(const Note& note);

}  // namespace unsavedend
