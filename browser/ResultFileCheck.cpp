#include "browser/ResultFileCheck.h"

#include "controller/ResultsFile.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <fstream>

namespace {

// Reads and verifies `path` into `results`, which is left as it was unless
// the answer is kNone.
ResultFileProblem ReadResultFile(const wxString& path, ResultsFile& results)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return ResultFileProblem::kMissing;
    const wxULongLong size = wxFileName::GetSize(path);
    if (size == wxInvalidSize || size.GetValue() > kMaxResultFileBytes)
        return ResultFileProblem::kTooLarge;
    if (results.Read(path, true))
        return ResultFileProblem::kNone;
    // Only a file that reads without its signature checked was tampered with.
    ResultsFile unverified;
    return unverified.Read(path, false) ? ResultFileProblem::kSignature : ResultFileProblem::kUnreadable;
}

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

}  // namespace

ResultFileProblem CheckResultFile(const wxString& path)
{
    ResultsFile results;
    return ReadResultFile(path, results);
}

ResultFileProblem ReadVerifiedResult(const wxString& path, std::string& bytes, ResultsFile& results)
{
    std::string read;
    const ResultFileProblem readProblem = ReadFileBytes(path, read);
    bytes.clear();
    if (readProblem != ResultFileProblem::kNone)
        return readProblem;

    // The reader verifies files: the bytes get a private copy of their own.
    const wxString copy = wxFileName::CreateTempFileName(wxString());
    if (copy.empty())
        return ResultFileProblem::kUnreadable;
    ResultFileProblem problem = ResultFileProblem::kUnreadable;
    {
        std::ofstream out(copy.fn_str(), std::ios::out | std::ios::binary | std::ios::trunc);
        out.write(read.data(), static_cast<std::streamsize>(read.size()));
        out.close();
        if (out)
            problem = ReadResultFile(copy, results);
    }
    wxRemoveFile(copy);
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
