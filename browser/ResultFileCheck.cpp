#include "browser/ResultFileCheck.h"

#include "controller/ResultsFile.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <fstream>

namespace {

ResultFileProblem ReadFileBytes(const wxString& path, std::string& bytes)
{
    bytes.clear();
    if (path.empty() || !wxFileName::FileExists(path))
        return ResultFileProblem::kMissing;
    std::ifstream in(path.fn_str(), std::ios::in | std::ios::binary);
    std::string read;
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        read.append(buffer, static_cast<size_t>(in.gcount()));
        if (read.size() > kMaxResultFileBytes)
            return ResultFileProblem::kTooLarge;
    }
    if (in.bad() || read.empty())
        return ResultFileProblem::kUnreadable;
    bytes.swap(read);
    return ResultFileProblem::kNone;
}

// Reads and verifies the bytes of `path` into `results`, which is left as it
// was unless the answer is kNone. In memory: a verification needs no
// temporary file, so that a full or unwritable temporary folder never makes
// a good result look unreadable.
ResultFileProblem VerifyBytes(const std::string& bytes, const wxString& path, ResultsFile& results)
{
    if (results.ReadBytes(bytes, path, true))
        return ResultFileProblem::kNone;
    // Only a file that reads without its signature checked was tampered with.
    ResultsFile unverified;
    return unverified.ReadBytes(bytes, path, false) ? ResultFileProblem::kSignature : ResultFileProblem::kUnreadable;
}

}  // namespace

ResultFileProblem CheckResultFile(const wxString& path)
{
    std::string bytes;
    ResultsFile results;
    return ReadVerifiedResult(path, bytes, results);
}

ResultFileProblem ReadVerifiedResult(const wxString& path, std::string& bytes, ResultsFile& results)
{
    std::string read;
    ResultFileProblem problem = ReadFileBytes(path, read);
    if (problem == ResultFileProblem::kNone)
        problem = VerifyBytes(read, path, results);
    bytes.clear();
    if (problem == ResultFileProblem::kNone)
        bytes.swap(read);
    return problem;
}

wxString DescribeProblem(ResultFileProblem problem)
{
    switch (problem) {
    case ResultFileProblem::kNone:
        break;
    case ResultFileProblem::kMissing:
        return "it does not exist";
    case ResultFileProblem::kTooLarge:
        return "it is larger than any result file (64 MiB)";
    case ResultFileProblem::kUnreadable:
        return "it is not a result file that can be read";
    case ResultFileProblem::kSignature:
        return "its signature does not match its content";
    }
    return wxString();
}

namespace {

// Result files are named "*.fdr" in any case, as on the file systems they come from.
bool HasResultExtension(const wxString& name)
{
    return wxFileName(name).GetExt().Lower() == "fdr";
}

}  // namespace

DroppedResultFiles CollectDroppedResultFiles(const wxArrayString& names)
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
    DroppedResultFiles files;
    for (const wxString& candidate : candidates) {
        const ResultFileProblem problem = CheckResultFile(candidate);
        if (problem == ResultFileProblem::kNone)
            files.accepted.Add(candidate);
        else
            files.refused.push_back({candidate, problem});
    }
    return files;
}
