#pragma once
// Which files may enter the browser: result files that read and carry a
// valid signature. A file that may not is refused with the reason, so that
// the user can be told which file was left out and why.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

class ResultsFile;

enum class ResultFileProblem {
    kNone,
    kMissing,
    kTooLarge,
    kUnreadable,  // not a result file: malformed, not valid, another root
    kSignature,   // reads, but was changed after it was signed
};

struct RefusedFile {
    wxString path;
    ResultFileProblem problem;
};

// Result files are far smaller; a larger file is not read at all.
constexpr unsigned long long kMaxResultFileBytes = 64ull * 1024 * 1024;

// kNone when `path` names an existing result file that reads and verifies.
ResultFileProblem CheckResultFile(const wxString& path);
inline bool IsVerifiedResultFile(const wxString& path)
{
    return CheckResultFile(path) == ResultFileProblem::kNone;
}

// Reads the bytes of `path` once and reads and verifies exactly those bytes
// into `results`, so that what is shown, saved and sent is what was
// verified, whatever happens to the file meanwhile. `bytes` and `results`
// are filled only when the answer is kNone.
ResultFileProblem ReadVerifiedResult(const wxString& path, std::string& bytes, ResultsFile& results);

// The problem in words, in English, for the log.
wxString DescribeProblem(ResultFileProblem problem);

// The result files among dropped names, in order: a folder gives every file
// in it and in all its sub-folders (hidden ones too) whose extension, in any
// case, is "fdr"; so does a file. Those that verify are accepted, the others
// refused with their reason.
struct DroppedResultFiles {
    wxArrayString accepted;
    std::vector<RefusedFile> refused;
};
DroppedResultFiles CollectDroppedResultFiles(const wxArrayString& names);
