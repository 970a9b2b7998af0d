#include "browser/ResultFileCheck.h"

#include "controller/ResultsFile.h"

#include <wx/dir.h>
#include <wx/filename.h>

bool IsVerifiedResultFile(const wxString& path)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return false;
    ResultsFile results;
    return results.Read(path, true);
}

wxArrayString CollectDroppedResultFiles(const wxArrayString& names)
{
    wxArrayString candidates;
    for (const wxString& name : names) {
        if (wxFileName::DirExists(name)) {
            wxArrayString found;
            wxDir::GetAllFiles(name, &found, "*.fdr", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
            found.Sort();
            for (const wxString& file : found)
                candidates.Add(file);
        } else if (wxFileName(name).GetExt().Lower() == "fdr") {
            wxFileName full(name);
            full.MakeAbsolute();
            candidates.Add(full.GetFullPath());
        }
    }
    wxArrayString accepted;
    for (const wxString& candidate : candidates) {
        if (IsVerifiedResultFile(candidate))
            accepted.Add(candidate);
    }
    return accepted;
}
