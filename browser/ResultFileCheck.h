#pragma once
// Which files may enter the browser: result files that read and carry a
// valid signature.

#include <wx/arrstr.h>
#include <wx/string.h>

// True when `path` names an existing result file that reads and verifies.
bool IsVerifiedResultFile(const wxString& path);

// The verified result files among dropped names, in order: a folder gives
// every "*.fdr" file in it and in all its sub-folders (hidden ones too), a
// file counts when its extension, in any case, is "fdr".
wxArrayString CollectDroppedResultFiles(const wxArrayString& names);
