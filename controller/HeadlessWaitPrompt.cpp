/*
 * Logs a wait request once per showing and posts the dialog exit when Continue ends it. Close
 * hides it without posting.
 */
#include "controller/HeadlessWaitPrompt.h"

#include <wx/log.h>

void HeadlessWaitPrompt::Show(wxEvtHandler* handler, const wxString& title, const wxString& message)
{
    handler_ = handler;
    if (shown_)
        return;
    shown_ = true;
    result_ = 0;
    wxLogMessage("%s: %s", title, message);
}

void HeadlessWaitPrompt::End(int result)
{
    if (!shown_)
        return;
    shown_ = false;
    result_ = result;
    PostDialogExit(handler_);
}
