#pragma once
// Takes result files and folders dropped on the report view: the verified
// result files among them are kept, the others noted with their reason, and a
// command event with the id browserid::kDroppedFiles is queued to the
// handler, which takes them with GetFiles and GetRefused once the drop has
// ended.

#include "browser/ResultFileCheck.h"

#include <wx/dnd.h>
#include <wx/event.h>

class FDRDropTarget : public wxFileDropTarget {
public:
    // `handler` may be null: drops are then ignored.
    explicit FDRDropTarget(wxEvtHandler* handler) : handler_(handler) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;
    const wxArrayString& GetFiles() const { return files_.accepted; }
    const std::vector<RefusedFile>& GetRefused() const { return files_.refused; }

private:
    wxEvtHandler* handler_;
    DroppedResultFiles files_;
};
