#pragma once
// The note that the harness powered the machine off itself, at a suspend
// announcement with the battery nearly spent. It is kept in bin/ for the
// start that follows, which would otherwise take the end of the run for a
// restart nobody asked for.

#include <wx/datetime.h>
#include <wx/string.h>

namespace suspendpoweroff {

// Writes the note with the time and the battery level; false when it
// cannot be written (logged).
bool Record(const wxDateTime& when, double level);
// Removes the note (the power off failed, or the run has ended).
void Remove();

struct Note {
    wxDateTime when;
    double level = 0.0;
};
// The note, when there is one written at or after `since` (a note from
// before belongs to a run that ended otherwise and is not taken).
bool Read(const wxDateTime& since, Note& note);

// "The benchmark powered the notebook off at a suspend announcement (battery at 6.9 %)": the level to one
// decimal, as measured.
wxString Describe(const Note& note);

}  // namespace suspendpoweroff
