#include "browser/FileList.h"

#include <wx/filename.h>

#include <algorithm>

int FileList::Add(const wxString& path, size_t position)
{
    current_ = path;
    const int found = Find(path);
    if (found != wxNOT_FOUND)
        return found;
    position = std::min(position, paths_.size());
    paths_.Insert(path, position);
    return static_cast<int>(position);
}

bool FileList::Remove(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= paths_.size())
        return false;
    paths_.RemoveAt(static_cast<size_t>(index));
    return true;
}

wxString FileList::DisplayName(const wxString& path)
{
    return wxFileName(path).GetFullName();
}
