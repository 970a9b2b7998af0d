#pragma once
// Battery readings files that no result holds whole are never deleted: what
// would delete one (the clean-up after a run, a state file that starts a new
// readings file, the end of a run whose state is lost) keeps it aside instead,
// beside the state files under its own name with ".bad" appended, with a log
// line that names it; a result that lacks its readings names it too.

#include <wx/arrstr.h>
#include <wx/string.h>

namespace keptreadings {

// Whether the battery points `points` hold every reading the readings file
// saved: each of its lines verifies (but for a torn end, which holds nothing
// that verifies) and its readings begin the points. A file that cannot be
// read is not held: nobody can tell what it holds.
bool HeldBy(const wxString& file, const wxString& points);

// The name the file would be kept under now, relative to the installation.
wxString KeptName(const wxString& file);

// Moves the file to its kept name, with a log line that names it; that name,
// relative to the installation, or empty when the file could not be moved.
wxString KeepAside(const wxString& file);

// Keeps aside every battery readings file of the installation that `points`
// (those of the result that holds the run; empty when there is none) do not
// hold; the names they are kept under, relative to the installation.
wxArrayString KeepNotHeld(const wxString& points);

// What a result's message and the log say of the kept files: "saved battery
// readings the result does not hold are kept in <name>, <name>"; empty when
// none is kept.
wxString Note(const wxArrayString& names);

}  // namespace keptreadings
