#pragma once
// The small windows of the controller's states, as the states see them. All
// are modeless: while one is shown the controller keeps receiving
// messages, and a prompt reports its end by posting a DialogExitEvent with id
// ControllerEventId::DialogExit to its handler after it has set its result,
// so that the state reads the result from the event loop and never from
// inside a nested one.

#include <wx/event.h>
#include <wx/string.h>

// Asks the user to unplug the power supply (start of the battery phase).
class IWaitPrompt {
public:
    virtual ~IWaitPrompt() = default;
    // Shows the window (created on first use); its Cancel button ends it
    // with DialogResult::Cancelled.
    virtual void Show(wxEvtHandler* handler, const wxString& title, const wxString& message) = 0;
    virtual bool IsShown() const = 0;
    // The machine has been unplugged: ends it with DialogResult::Continue.
    virtual void Continue() = 0;
    // Removes the window without an event (the run is being stopped).
    virtual void Close() = 0;
    virtual int GetResult() const = 0;
};

// Shows an error with a countdown to an automatic retry.
class IRetryPrompt {
public:
    virtual ~IRetryPrompt() = default;
    // Shows the prompt; it ends with DialogResult::Continue when the user
    // retries or `seconds` have passed (ticks of `step` seconds), with
    // DialogResult::Cancelled on the user's Cancel.
    virtual void Start(wxEvtHandler* handler, const wxString& title, const wxString& message, int seconds,
                       int step) = 0;
    virtual bool IsShown() const = 0;
    // Ends a shown prompt from outside with `result` (DialogResult::Closed).
    virtual void End(int result) = 0;
    virtual int GetResult() const = 0;
};

// Shows the configuration check before a run: one row per check, a summary,
// and the choice between going on (DialogResult::Continue) and cancelling
// the run (DialogResult::Cancelled).
class IVerifyPrompt {
public:
    virtual ~IVerifyPrompt() = default;
    // Opens the prompt (created on first use, shown when hidden); with
    // `continueOnErrors` failed rows do not keep the run from going on.
    virtual void Open(wxEvtHandler* handler, const wxString& title, bool continueOnErrors) = 0;
    virtual bool IsOpen() const = 0;
    // Adds or updates the row of that title (VerifyStatus).
    virtual void SetItem(const wxString& title, int status, const wxString& description) = 0;
    virtual void RemoveItem(const wxString& title) = 0;
    // All checks have answered: shows the summary, lets the run go on when the
    // rows allow it, and with `unplugLater` tells that the machine will have
    // to be unplugged later.
    virtual void Summarise(bool unplugLater) = 0;
    // No check will run (no group of the run is selected): only cancelling
    // remains.
    virtual void NothingToVerify() = 0;
    // Removes the prompt without an event (the run is being stopped, or the
    // state has read the result).
    virtual void Close() = 0;
    virtual int GetResult() const = 0;
    // The rows that were not a pass when the checks last answered
    // (VerifyChecklist::Problems), kept after the prompt has closed so that a
    // cancelled run can say why.
    virtual wxString Problems() const = 0;
    // True when the checks last answered left no way on but Cancel (a
    // failed row, or nothing to verify): the run ends because the check
    // failed, not because the user chose to end it.
    virtual bool Blocked() const = 0;
};

// Posts the end of a prompt to its handler.
void PostDialogExit(wxEvtHandler* handler);
