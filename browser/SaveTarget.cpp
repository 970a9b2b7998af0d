/*
 * Picks the kind from a typed ".pdf" or ".fdr" first, and from the filter only otherwise.
 */
#include "browser/SaveTarget.h"

#include <wx/filename.h>

SaveTarget ChooseSaveTarget(const wxString& path, int filterIndex)
{
    const wxFileName name(path);
    if (name.GetFullName().empty())
        return {};
    const wxString typed = name.GetExt().Lower();
    if (typed == "pdf")
        return {SaveKind::kPdf, path};
    if (typed == "fdr")
        return {SaveKind::kFdr, path};
    // With the PDF filter, "run" becomes "run.pdf"; with the FDR filter, "run.txt" becomes
    // "run.txt.fdr".
    switch (filterIndex) {
    case kFdrFilter:
        return {SaveKind::kFdr, path + ".fdr"};
    case kPdfFilter:
        return {SaveKind::kPdf, path + ".pdf"};
    default:
        return {};
    }
}
