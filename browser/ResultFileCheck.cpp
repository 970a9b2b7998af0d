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

namespace {

// Result files are named "*.fdr" in any case, as on the file systems they come from.
bool HasResultExtension(const wxString& name)
{
    return wxFileName(name).GetExt().Lower() == "fdr";
}

}  // namespace

wxArrayString CollectDroppedResultFiles(const wxArrayString& names)
{
    wxArrayString candidates;
    for (const wxString& name : names) {
        if (wxFileName::DirExists(name)) {
            wxArrayString found;
            wxDir::GetAllFiles(name, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
            found.Sort();
            for (const wxString& file : found) {
                if (HasResultExtension(file))
                    candidates.Add(file);
            }
        } else if (HasResultExtension(name)) {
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
