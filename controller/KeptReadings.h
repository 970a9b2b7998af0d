#pragma once
// Battery readings files that no result holds whole are never deleted: what
// would delete one (the clean-up after a run, a state file that starts a new
// readings file) keeps it aside instead, beside the state files under its own
// name with ".bad" appended, with a log line that names it; a result that
// lacks its readings names it, and counts what it holds.

#include <wx/string.h>

#include <vector>

namespace keptreadings {

// Whether the battery points `points` hold every reading the readings file
// saved: each of its lines verifies (but for a torn end after them, which
// holds nothing that verifies) and its readings begin the points. A file that
// cannot be read, or whose bytes give no line at all, is not held: nobody
// can tell what it holds.
bool HeldBy(const wxString& file, const wxString& points);

// A readings file that a result does not hold whole, as it is kept aside.
struct Kept {
    wxString name;     // relative to the installation
    int readings = 0;  // the saved readings in it that the result does not hold
};

// What the file would be kept aside as now, for a result with `points`.
Kept Planned(const wxString& file, const wxString& points);

// Every battery readings file of the installation that `points` (those of
// the result that holds the run; empty when there is none) do not hold, as
// the clean-up after the run will keep it aside; nothing is moved here.
std::vector<Kept> NotHeld(const wxString& points);

// Where the battery readings files of the installation stay, and the saved
// readings they hold: "its 30 saved battery readings stay in <name>"; empty
// when there is none.
wxString Staying();

// Moves the file to its kept name, with a log line that names it; that name,
// relative to the installation, or empty when the file could not be moved.
wxString KeepAside(const wxString& file);

// What a result's message says of the `count` battery readings it holds
// ("the result keeps 12 battery readings the run saved"): "the" readings the
// run saved only where it holds `all` of them.
wxString Held(int count, bool all);

// What a result's message and the log say of the kept files: "12 saved
// battery readings that no result holds are kept in <name>, <name>"; empty
// when none is kept.
wxString Note(const std::vector<Kept>& kept);

}  // namespace keptreadings
