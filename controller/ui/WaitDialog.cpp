/*
 * Shows a modeless, centred prompt with a large message over a single Cancel button. Its result
 * starts as Continue. The Cancel button, or a close that HideOnClose accepts, turns the result
 * into Cancelled, and the owner calls Continue once the machine is unplugged. Every way out goes
 * through End, which posts a dialog-exit event to the handler and stores the result.
 */
#include "controller/ui/WaitDialog.h"

#include "controller/ControllerIds.h"
#include "controller/Prompts.h"
#include "controller/ui/CloseAsCancel.h"
#include "core/ui/IconResources.h"
#include "core/ui/TextExtent.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// A captioned frame that stays above other windows and has no taskbar entry.
constexpr long kStyle = wxCAPTION | wxPOPUP_WINDOW | wxSTAY_ON_TOP | wxSYSTEM_MENU | wxFRAME_NO_TASKBAR;

}  // namespace

WaitDialog::WaitDialog(wxEvtHandler* handler, const wxString& title, const wxString& message)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kStyle, "WaitDialog"),
      result_(DialogResult::Continue),
      handler_(handler)
{
    SetProductIcon(*this);
    const wxColour grey(240, 240, 240);
    SetBackgroundColour(grey);
    // The frame's foreground is grey, so the message is set to black on its own further down.
    SetForegroundColour(grey);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(45);
    text_ = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    wxFont font = text_->GetFont();
    font.SetPointSize(15);
    text_->SetFont(font);
    text_->SetForegroundColour(*wxBLACK);
    text_->SetCursor(wxCursor(wxCURSOR_WAIT));
    sizer->Add(text_, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 10);
    sizer->AddSpacer(5);
    cancel_ = new wxButton(this, kCancelId, "Cancel", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           "button");
    sizer->Add(cancel_, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 15);

    // The toolkit applies a new font to a text lazily, so the text's best
    // size may still be that of the old one: the message is measured in its
    // own font and the text is given that room, so that no word is cut.
    const wxSize textSize = TextExtent(font, message);
    text_->SetMinSize(textSize);
    const wxSize buttonSize = cancel_->GetBestSize();
    // The frame is sized from the measured parts rather than by the sizer. A 200-pixel message and
    // an 80-pixel button give a width of max(340, 280) + 50 = 390. Heights of 25 and 30 give 55 +
    // 100 = 155.
    SetSize(std::max(340, textSize.x + buttonSize.x) + 50, std::max(20, textSize.y + buttonSize.y) + 100);
    Centre(wxBOTH);
    SetSizer(sizer);
    Layout();
    Refresh();

    Bind(wxEVT_BUTTON, &WaitDialog::OnCancel, this, kCancelId);
    Bind(wxEVT_CLOSE_WINDOW, &WaitDialog::OnClose, this);
}

wxString WaitDialog::GetMessage() const
{
    return text_->GetLabel();
}

void WaitDialog::Continue()
{
    End(DialogResult::Continue);
}

void WaitDialog::OnCancel(wxCommandEvent&)
{
    End(DialogResult::Cancelled);
}

void WaitDialog::OnClose(wxCloseEvent& event)
{
    // Only a close that HideOnClose accepts counts as Cancel; otherwise no result is set and
    // nothing is posted.
    if (HideOnClose(*this, event))
        End(DialogResult::Cancelled);
}

void WaitDialog::End(int result)
{
    PostDialogExit(handler_);
    result_ = result;
}
