/*
 * Builds the Error state's dialog and drives its countdown with a one-shot timer that is restarted
 * after every tick, rewriting the text from the countdown each time. Retry, Cancel, a vetoable
 * close and the end of the countdown all go through Finish. Finish accepts only the first end
 * after Start, stops the timer, stores the result, hides the window and posts the exit to the
 * handler given to Start.
 */
#include "controller/ui/RetryDialog.h"

#include "controller/ControllerIds.h"
#include "controller/Prompts.h"
#include "core/ui/IconResources.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

RetryDialog::RetryDialog(wxWindow* parent, const wxString& title, const wxString& message, int seconds, int step)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSTAY_ON_TOP | wxSYSTEM_MENU | wxCLOSE_BOX, "RetryDialog"),
      countdown_(message, seconds, step),
      timer_(this, kTimerId)
{
    SetProductIcon(*this);
    // This placeholder label is replaced by the countdown text in the UpdateText call below.
    text_ = new wxStaticText(this, wxID_ANY, "blank blank", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    text_->Wrap(kWrapWidth);
    wxFont font = text_->GetFont();
    font.SetPointSize(10);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    text_->SetFont(font);
    auto* bitmap = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX,
                                                                                 wxSize(32, 32)),
                                      wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    auto* retry = new wxButton(this, kRetryId, "Retry", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "button");
    auto* cancel = new wxButton(this, kCancelId, "Cancel", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                "button");

    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    messageRow->Add(bitmap, 0, wxLEFT | wxTOP, 10);
    messageRow->Add(text_, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(retry, 0, wxLEFT | wxTOP | wxBOTTOM, 5);
    buttonRow->Add(cancel, 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(messageRow);
    sizer->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(sizer);
    UpdateText();

    Bind(wxEVT_TIMER, &RetryDialog::OnTick, this, kTimerId);
    Bind(wxEVT_BUTTON, &RetryDialog::OnRetry, this, kRetryId);
    Bind(wxEVT_BUTTON, &RetryDialog::OnCancel, this, kCancelId);
    Bind(wxEVT_CLOSE_WINDOW, &RetryDialog::OnClose, this);
}

RetryDialog::~RetryDialog()
{
    // No tick may arrive once the dialog is gone.
    timer_.Stop();
}

wxString RetryDialog::GetText() const
{
    return text_->GetLabel();
}

void RetryDialog::UpdateText()
{
    text_->SetLabel(countdown_.Text());
    // SetLabel drops the line breaks that Wrap inserted, so the text is wrapped again, and Fit
    // resizes the dialog to the new text.
    text_->Wrap(kWrapWidth);
    Fit();
}

void RetryDialog::Start(wxEvtHandler* handler)
{
    handler_ = handler;
    running_ = true;
    result_ = 0;
    // Start also clears the previous result; the first tick comes one step after the dialog is
    // shown.
    timer_.StartOnce(countdown_.GetStepMs());
    Show();
}

void RetryDialog::Finish(int result)
{
    // A later end, such as a tick or a close that arrives after a button, is ignored, so the
    // handler hears of each run once.
    if (!running_)
        return;
    running_ = false;
    timer_.Stop();
    result_ = result;
    Hide();
    PostDialogExit(handler_);
}

void RetryDialog::OnTick(wxTimerEvent&)
{
    // When Tick reports that the countdown has run out, the dialog ends as Continue, the same
    // result as Retry.
    if (!countdown_.Tick()) {
        Finish(DialogResult::Continue);
        return;
    }
    UpdateText();
    timer_.StartOnce(countdown_.GetStepMs());
}

void RetryDialog::OnRetry(wxCommandEvent&)
{
    Finish(DialogResult::Continue);
}

void RetryDialog::OnCancel(wxCommandEvent&)
{
    Finish(DialogResult::Cancelled);
}

void RetryDialog::OnClose(wxCloseEvent& event)
{
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    // A vetoed close keeps the window alive and counts as Cancel; a close that cannot be vetoed
    // goes on.
    event.Veto();
    Finish(DialogResult::Cancelled);
}
