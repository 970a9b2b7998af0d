/*
 * Answers the configuration check at once without a window. Open resets the checklist, SetItem
 * fills its rows, and Summarise or NothingToVerify logs the outcome and ends with Continue or
 * Cancelled. End posts the dialog exit to the handler, and ended_ keeps a later summary from
 * posting again until the next Open. Close only marks the prompt closed.
 */
#include "controller/HeadlessVerifyPrompt.h"

#include "controller/ControllerIds.h"

#include <wx/log.h>

void HeadlessVerifyPrompt::Open(wxEvtHandler* handler, const wxString& title, bool continueOnErrors)
{
    handler_ = handler;
    // The handler is taken even when already open, but a second Open keeps the current check's
    // rows and result.
    if (open_)
        return;
    open_ = true;
    ended_ = false;
    result_ = 0;
    nothingToVerify_ = false;
    checklist_ = VerifyChecklist();
    if (continueOnErrors)
        checklist_.AllowContinueOnErrors();
    wxLogMessage("%s: %s", title, VerifyChecklist::InProgressText());
}

void HeadlessVerifyPrompt::SetItem(const wxString& title, int status, const wxString& description)
{
    checklist_.SetItem(title, status, description);
}

void HeadlessVerifyPrompt::Summarise(bool unplugLater)
{
    if (!open_ || ended_)
        return;
    // Fails are logged as errors, warnings as warnings, and passes only verbosely.
    for (const VerifyConfigItem& item : checklist_.GetItems()) {
        if (item.status == VerifyStatus::Fail)
            wxLogError("%s: %s", item.title, item.description);
        else if (item.status == VerifyStatus::Warning)
            wxLogWarning("%s: %s", item.title, item.description);
        else
            wxLogVerbose("%s: %s", item.title, item.description);
    }
    // The window's summary asks for a click on Continue: nobody is there to
    // give it, so the log says what the run does.
    if (!checklist_.CanContinue()) {
        wxLogError("%s", "The configuration check found errors; the run ends.");
        End(DialogResult::Cancelled);
        return;
    }
    if (checklist_.Problems().empty())
        wxLogMessage("%s", "The configuration check passed; the run goes on.");
    else
        wxLogMessage("%s", "The configuration check found warnings; the run goes on.");
    if (unplugLater)
        wxLogMessage("%s", VerifyChecklist::UnplugNotice());
    End(DialogResult::Continue);
}

void HeadlessVerifyPrompt::NothingToVerify()
{
    if (!open_ || ended_)
        return;
    wxLogError("%s", "No group of the run is selected, so nothing can be verified; the run ends.");
    // This is recorded so that Blocked reports the run blocked whatever the checklist's rows
    // allow.
    nothingToVerify_ = true;
    End(DialogResult::Cancelled);
}

void HeadlessVerifyPrompt::Close()
{
    open_ = false;
}

// End does not guard itself: the callers test ended_, and each call posts an exit.
void HeadlessVerifyPrompt::End(int result)
{
    ended_ = true;
    result_ = result;
    PostDialogExit(handler_);
}
