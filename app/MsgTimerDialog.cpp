/*
 * A modal dialog with a warning icon, the message with a countdown line under it, an OK button and
 * an optional Cancel button. ShowModal starts a one-shot timer, and each tick subtracts the step,
 * rewrites the text and starts the timer again. When the count falls below zero, the dialog ends
 * as OK. Either button stops the timer before ending the dialog, so no tick comes after the end.
 */
#include "app/MsgTimerDialog.h"

#include "core/ui/IconResources.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

constexpr int kWrapWidth = 500;

}  // namespace

MsgTimerDialog::MsgTimerDialog(wxWindow* parent, const wxString& caption, const wxString& message, int seconds,
                               const wxString& okLabel, const wxString& cancelLabel, int stepSeconds)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP, "MsgTimerDialog"),
      message_(message),
      remaining_(seconds),
      step_(stepSeconds > 0 ? stepSeconds : 1)
{
    SetProductIcon(*this);
    text_ = new wxStaticText(this, wxID_ANY, wxString());
    text_->SetFont(wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    auto* icon = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX,
                                                                              wxSize(32, 32)));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(icon, 0, wxLEFT | wxTOP, 10);
    row->Add(text_, 1, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kOkId, okLabel), 0, wxLEFT | wxTOP | wxBOTTOM, 5);
    // An empty Cancel label leaves out the Cancel button and its binding target.
    if (!cancelLabel.empty())
        buttons->Add(new wxButton(this, kCancelId, cancelLabel), 0, wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(buttons, 0, wxALIGN_CENTER | wxALL, 5);
    SetSizer(column);
    // The countdown text is set before the dialog is shown, so the first fit already allows room
    // for it.
    UpdateText();
    Bind(wxEVT_BUTTON, &MsgTimerDialog::OnOk, this, kOkId);
    Bind(wxEVT_BUTTON, &MsgTimerDialog::OnCancel, this, kCancelId);
    Bind(wxEVT_TIMER, &MsgTimerDialog::OnTimer, this, kTimerId);
}

MsgTimerDialog::~MsgTimerDialog()
{
    // Stopping the timer here keeps a pending tick from reaching a dialog that is being destroyed.
    StopTimer();
}

wxString MsgTimerDialog::GetText() const
{
    return text_->GetLabel();
}

void MsgTimerDialog::UpdateText()
{
    // One remaining second gives "1 second"; any other number, 0 included, gets an "s".
    text_->SetLabel(wxString::Format("%s\n\nAutomatically Proceed in %d second%s", message_, remaining_,
                                     remaining_ == 1 ? "" : "s"));
    text_->Wrap(kWrapWidth);
    Layout();
    // The dialog is resized to the newly wrapped text on every update.
    GetSizer()->Fit(this);
}

void MsgTimerDialog::StopTimer()
{
    if (timer_)
        timer_->Stop();
    timer_.reset();
}

int MsgTimerDialog::ShowModal()
{
    // The timer is made fresh on each ShowModal, so the countdown starts only when the dialog is
    // shown.
    timer_ = std::make_unique<wxTimer>(this, kTimerId);
    timer_->StartOnce(step_ * 1000);
    return wxDialog::ShowModal();
}

void MsgTimerDialog::OnTimer(wxTimerEvent&)
{
    remaining_ -= step_;
    // With 3 seconds and a step of 1, the ticks show 2, 1 and 0, and the fourth tick ends the
    // dialog as OK, about 4 seconds after it was shown.
    if (remaining_ < 0) {
        StopTimer();
        EndModal(wxID_OK);
        return;
    }
    UpdateText();
    // A one-shot timer is restarted after each update, so ticks cannot pile up while the text is
    // being laid out.
    timer_->StartOnce(step_ * 1000);
}

void MsgTimerDialog::OnOk(wxCommandEvent&)
{
    StopTimer();
    EndModal(wxID_OK);
}

void MsgTimerDialog::OnCancel(wxCommandEvent&)
{
    StopTimer();
    EndModal(wxID_CANCEL);
}
