#pragma once
// Which files may enter the browser: result files that read and carry a
// valid signature.

#include <wx/arrstr.h>
#include <wx/string.h>

// True when `path` names an existing result file that reads and verifies.
bool IsVerifiedResultFile(const wxString& path);

// The verified result files among dropped names, in order: a folder gives
// every file in it and in all its sub-folders (hidden ones too) whose
// extension, in any case, is "fdr"; so does a file.
wxArrayString CollectDroppedResultFiles(const wxArrayString& names);
