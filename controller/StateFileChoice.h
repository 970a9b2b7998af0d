#pragma once
// Which of the two controller state files a restart resumes from. Near the
// end of a battery run the controller saves its state alternately to both, so
// the one written last holds the latest readings.

#include <wx/string.h>

#include <wx/arrstr.h>

struct StateFileChoice {
    wxString path;           // the file to resume from; empty when none is usable
    bool corrupted = false;  // files exist but none could be read and verified
    wxArrayString unusable;  // the files that exist but could not be read and verified
};

// Reads "ctrstate.xml" and "ctrstate2.xml" of the installation's bin folder
// (checking signatures when asked) and chooses:
// - neither exists: ctrstate.xml (which then starts a fresh run);
// - one read: that one;
// - both read: the later end timestamp; with equal end timestamps (also when
//   neither has one) the file modified last, and ctrstate2.xml when their
//   modification times are equal too (it is the second of each pair of saves);
// - neither read: corrupted.
// Anything at either path that is not a readable, verified file (a folder,
// say) is unusable.
StateFileChoice SelectRecentStateFile(bool verify);
