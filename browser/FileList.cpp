/*
 * Keeps the listed paths and their problems in two parallel arrays. Insert and Remove change both
 * at the same index, so each problem stays paired with its path.
 */
#include "browser/FileList.h"

#include <wx/filename.h>

#include <algorithm>

int FileList::Add(const wxString& path, size_t position)
{
    // The path becomes current even when it was already listed.
    current_ = path;
    return Insert(path, position, ResultFileProblem::kNone);
}

int FileList::AddUnverified(const wxString& path, size_t position, ResultFileProblem problem)
{
    return Insert(path, position, problem);
}

int FileList::Insert(const wxString& path, size_t position, ResultFileProblem problem)
{
    const int found = Find(path);
    if (found != wxNOT_FOUND) {
        problems_[static_cast<size_t>(found)] = problem;
        return found;
    }
    // A position past the end appends: with three entries, position 10 inserts at index 3.
    position = std::min(position, paths_.size());
    paths_.Insert(path, position);
    problems_.insert(problems_.begin() + static_cast<std::ptrdiff_t>(position), problem);
    return static_cast<int>(position);
}

bool FileList::Remove(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= paths_.size())
        return false;
    paths_.RemoveAt(static_cast<size_t>(index));
    problems_.erase(problems_.begin() + index);
    return true;
}

wxString FileList::DisplayName(const wxString& path)
{
    return wxFileName(path).GetFullName();
}
