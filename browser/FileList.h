#pragma once
// The result files the browser lists: their paths in the order of the
// window's list, and which one is current.

#include <wx/arrstr.h>
#include <wx/string.h>

class FileList {
public:
    // Makes `path` current and inserts it at `position` unless it is listed
    // already (exact comparison); returns the index of its entry.
    int Add(const wxString& path, size_t position);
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
    wxArrayString paths_;
    wxString current_;
};
