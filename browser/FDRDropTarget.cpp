/*
 * Keeps the sorted files and queues the drop event, so the handler opens them only after the drop
 * has returned.
 */
#include "browser/FDRDropTarget.h"

#include "browser/BrowserIds.h"

bool FDRDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names)
{
    if (!handler_)
        return false;
    files_ = CollectDroppedResultFiles(names);
    handler_->QueueEvent(new wxCommandEvent(wxEVT_MENU, browserid::kDroppedFiles));
    return true;
}
