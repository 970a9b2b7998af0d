#pragma once
// The result files the browser lists: their paths in the order of the
// window's list, whether each verified when it was last read, and which one
// is current.

#include "browser/ResultFileCheck.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class FileList {
public:
    // A file that verified: makes `path` current and inserts it at
    // `position` unless it is listed already (exact comparison); returns the
    // index of its entry.
    int Add(const wxString& path, size_t position);
    // A file that did not verify: lists it with its problem at `position`, or
    // marks its entry when it is listed already; the current file stays.
    int AddUnverified(const wxString& path, size_t position, ResultFileProblem problem);
    // kNone for a file that verified.
    ResultFileProblem Problem(size_t index) const { return problems_[index]; }
    void SetProblem(size_t index, ResultFileProblem problem) { problems_[index] = problem; }
    // Removes the entry at `index`; false when there is none.
    bool Remove(int index);

    bool Empty() const { return paths_.empty(); }
    size_t Count() const { return paths_.size(); }
    const wxString& Path(size_t index) const { return paths_[index]; }
    // The index of `path`, or wxNOT_FOUND.
    int Find(const wxString& path) const { return paths_.Index(path, true); }
    // The entry's name in the list: the file name with its extension.
    static wxString DisplayName(const wxString& path);

    const wxString& Current() const { return current_; }
    void SetCurrent(const wxString& path) { current_ = path; }

private:
    int Insert(const wxString& path, size_t position, ResultFileProblem problem);

    wxArrayString paths_;
    std::vector<ResultFileProblem> problems_;  // in the order of `paths_`
    wxString current_;
};
