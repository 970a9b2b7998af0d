#pragma once
// What the Save button writes, and where: the path the save dialog gives is
// honoured as typed; a typed extension ".pdf" or ".fdr" (in any case) picks
// the PDF or the copy of the result file, and only a name without either
// takes the choice of the dialog's filter, whose extension it then gets.

#include <wx/string.h>

// The save dialog's three answers, 0, 1 and 2 as the browser has always given them.
enum class SaveKind { kFdr = 0, kPdf = 1, kNothing = 2 };

struct SaveTarget {
    SaveKind kind = SaveKind::kNothing;
    wxString path;
};

// The dialog's formats, in their order.
constexpr int kFdrFilter = 0;
constexpr int kPdfFilter = 1;

// `path` is the dialog's whole path (folder and typed name); an empty name
// or an unknown filter without a typed extension saves nothing.
SaveTarget ChooseSaveTarget(const wxString& path, int filterIndex);
