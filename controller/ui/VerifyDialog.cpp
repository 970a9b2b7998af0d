/*
 * Shows a VerifyChecklist in a fixed-height top-level window. Each checklist row is a list row
 * whose image index is its status, with a summary line above the list and a notice beside the
 * Continue and Cancel buttons. SetItem and RemoveItem change items_ first, then the list at the
 * index it returns, so the list rows stay in the checklist's order. UpdateSummary derives the
 * summary and Continue's state, and SetUnplugNotice reads that state, so it must come after. The
 * buttons and a close go through End, which posts the exit to owner_.
 */
#include "controller/ui/VerifyDialog.h"

#include "controller/ControllerIds.h"
#include "controller/Prompts.h"
#include "controller/ui/CloseAsCancel.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "core/ui/IconResources.h"
#include "core/ui/TestWindowReport.h"
#include "core/ui/TextExtent.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// No close box: the buttons are the way out. No task-bar button, always on top.
constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR;
// The image list and the status images are this size; loaded images of any other size are rescaled
// to it.
constexpr int kImageSize = 24;
constexpr int kWidth = 640;
constexpr int kHeight = 435;
constexpr int kDescriptionWidth = 380;
// Room around a cell's text and for the list's vertical scroll bar.
constexpr int kCellPadding = 16;
constexpr int kScrollBarRoom = 20;

void AddImageHandler(wxImageHandler* handler)
{
    // A handler of the same name is registered only once; because every dialog that is built calls
    // this, the duplicate is deleted here.
    if (wxImage::FindHandler(handler->GetName()))
        delete handler;
    else
        wxImage::AddHandler(handler);
}

// An image of the installation's image folder; an invalid bitmap when the
// file is missing or unreadable.
wxBitmap LoadImage(const wxString& path)
{
    if (!wxFileExists(path)) {
        wxLogVerbose("%s: missing image %s", "VerifyDialog", path);
        return wxBitmap();
    }
    // This silences the toolkit's error messages for an unreadable file; a missing file is only
    // logged verbosely above.
    wxLogNull quiet;
    wxImage image;
    return image.LoadFile(path) ? wxBitmap(image) : wxBitmap();
}

}  // namespace

VerifyDialog::VerifyDialog(wxEvtHandler* owner, const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kStyle, "VerifyConfigDialog"),
      owner_(owner),
      images_(kImageSize, kImageSize, true)
{
    AddImageHandler(new wxJPEGHandler());
    AddImageHandler(new wxPNGHandler());
    const wxString folder = LanguageImageFolder();
    LoadImages(folder);
    SetProductIcon(*this);

    // Equal minimum and maximum sizes keep the user from resizing the window; only FitDescriptions
    // widens it.
    SetMinSize(wxSize(kWidth, kHeight));
    SetMaxSize(wxSize(kWidth, kHeight));
    SetClientSize(kWidth, kHeight);
    const wxColour grey(240, 240, 240);
    SetForegroundColour(grey);
    SetBackgroundColour(grey);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* logo = new wxStaticBitmap(this, wxID_ANY, LoadImage(folder + "/vantreo.png"), wxDefaultPosition,
                                    wxDefaultSize, 0, "staticBitmap");
    sizer->Add(logo, 0, wxALIGN_RIGHT | wxTOP | wxRIGHT, 15);
    sizer->AddSpacer(10);

    auto* heading = new wxStaticText(this, wxID_ANY, wxString::Format("%s Verification:", GetProductName()),
                                     wxDefaultPosition, wxDefaultSize, 0, "staticText");
    heading->SetForegroundColour(*wxBLACK);
    wxFont font = heading->GetFont();
    font.SetPointSize(10);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    heading->SetFont(font);
    sizer->Add(heading, 0, wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(5);
    summary_ = new wxStaticText(this, wxID_ANY, VerifyChecklist::InProgressText(), wxDefaultPosition,
                                wxDefaultSize, 0, "staticText");
    summary_->SetForegroundColour(*wxBLACK);
    sizer->Add(summary_, 0, wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(30);

    list_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 200), wxLC_REPORT, wxDefaultValidator,
                           "listCtrl");
    // The image indexes are the status values (Pass 0, Warning 1, Fail 2), in the order LoadImages
    // adds them.
    list_->SetImageList(&images_, wxIMAGE_LIST_SMALL);
    list_->InsertColumn(0, TextInUiLanguage("Status", "Status", "状态"), wxLIST_FORMAT_LEFT, 60);
    list_->InsertColumn(1, TextInUiLanguage("Title", "Titel", "标题"), wxLIST_FORMAT_LEFT, 170);
    list_->InsertColumn(2, TextInUiLanguage("Description", "Beschreibung", "说明"), wxLIST_FORMAT_LEFT,
                       kDescriptionWidth);
    sizer->Add(list_, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(8);

    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    bottom_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(445, -1), 0, "staticText");
    bottom_->SetForegroundColour(*wxBLACK);
    // The notice takes the room the buttons leave and wraps in it, so that
    // neither it nor a button is cut in a language with longer words.
    bottom_->SetMinSize(wxSize(0, -1));
    bottomRow->Add(bottom_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
    continue_ = new wxButton(this, kContinueId, TextInUiLanguage("Continue", "fortsetzen", "继续"),
                             wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    // Continue stays disabled until UpdateSummary finds that the checklist allows it.
    continue_->Disable();
    cancel_ = new wxButton(this, kCancelId, TextInUiLanguage("Cancel", "stornieren", "取消"), wxDefaultPosition,
                           wxDefaultSize, 0, wxDefaultValidator, "button");
    bottomRow->Add(continue_, 0, wxALIGN_BOTTOM | wxRIGHT, 10);
    bottomRow->Add(cancel_, 0, wxALIGN_BOTTOM | wxRIGHT, 10);
    sizer->Add(bottomRow, 0, wxEXPAND);

    SetSizer(sizer);
    Layout();
    Refresh();

    Bind(wxEVT_BUTTON, &VerifyDialog::OnCancel, this, kCancelId);
    Bind(wxEVT_BUTTON, &VerifyDialog::OnContinue, this, kContinueId);
    Bind(wxEVT_LIST_ITEM_SELECTED, &VerifyDialog::OnItemSelected, this);
    Bind(wxEVT_CLOSE_WINDOW, &VerifyDialog::OnClose, this);
}

void VerifyDialog::LoadImages(const wxString& folder)
{
    // Without the installation's images the rows still show their status,
    // with the toolkit's own symbols.
    const struct {
        const char* file;
        wxArtID fallback;
    } images[] = {{"/pass.png", wxART_TICK_MARK}, {"/warning.png", wxART_WARNING}, {"/fail.png", wxART_ERROR}};
    // The entries must stay in status order, since SetItem uses a row's status as its image index.
    for (const auto& entry : images) {
        wxBitmap bitmap = LoadImage(folder + entry.file);
        if (!bitmap.IsOk())
            bitmap = wxArtProvider::GetBitmap(entry.fallback, wxART_OTHER, wxSize(kImageSize, kImageSize));
        if (bitmap.IsOk() && (bitmap.GetWidth() != kImageSize || bitmap.GetHeight() != kImageSize))
            bitmap = wxBitmap(bitmap.ConvertToImage().Rescale(kImageSize, kImageSize, wxIMAGE_QUALITY_HIGH));
        images_.Add(bitmap);
    }
}

void VerifyDialog::SetItem(const wxString& title, int status, const wxString& description, bool refresh)
{
    const size_t before = items_.GetItems().size();
    const int row = items_.SetItem(title, status, description);
    // The checklist grows only for a new title, whose row is then appended at the returned index,
    // the list's end. An update of a known title rewrites only the description and the image.
    if (items_.GetItems().size() > before) {
        // Image -1 shows no image for a pending row.
        list_->InsertItem(row, wxEmptyString, status == VerifyStatus::None ? -1 : status);
        list_->SetItem(row, 1, title);
    }
    list_->SetItem(row, 2, description);
    // A pending update keeps the image of the last answer.
    if (status != VerifyStatus::None)
        list_->SetItemImage(row, status);
    FitDescriptions();
    if (refresh)
        RefreshList();
}

void VerifyDialog::FitDescriptions()
{
    const wxFont font = list_->GetFont();
    // Starting from kDescriptionWidth keeps the column at least that wide, and the early return
    // means the column and the window only grow.
    int widest = kDescriptionWidth;
    for (const VerifyConfigItem& item : items_.GetItems())
        widest = std::max(widest, TextExtent(font, item.description).GetWidth() + kCellPadding);
    if (widest <= list_->GetColumnWidth(2))
        return;
    // For example, a description measuring 450 pixels needs 466. With the other columns at their
    // initial 60 and 170, the columns total 696, and the window becomes max(640, 696 + 20 + 20) =
    // 736 wide.
    list_->SetColumnWidth(2, widest);
    int columns = 0;
    for (int column = 0; column < list_->GetColumnCount(); ++column)
        columns += list_->GetColumnWidth(column);
    // A description longer than the column widens the window rather than
    // being cut: the failure texts are the ones the user must read whole.
    const int width = std::max(kWidth, columns + kScrollBarRoom + 2 * 10);
    // The window only grows: its largest size goes first.
    SetMaxSize(wxSize(width, kHeight));
    SetMinSize(wxSize(width, kHeight));
    SetClientSize(width, kHeight);
    Layout();
}

void VerifyDialog::RemoveItem(const wxString& title)
{
    // The checklist's index is the list row, because both hold the rows in the same order; a title
    // without a row changes nothing.
    const int row = items_.RemoveItem(title);
    if (row < 0)
        return;
    list_->DeleteItem(row);
    RefreshList();
}

void VerifyDialog::SetUnplugNotice(bool unplugLater)
{
    // The notice appears only when Continue is enabled and the run unplugs later. Otherwise the
    // spaces split into empty words, so the label ends up empty while GetBottomText still returns
    // the spaces.
    bottomText_ = continue_->IsEnabled() && unplugLater ? VerifyChecklist::UnplugNotice() : wxString(84, ' ');
    // The notice is broken into lines that fit the room beside the buttons.
    const wxFont font = bottom_->GetFont();
    // This is the width that the last layout gave the label.
    const int width = bottom_->GetSize().GetWidth();
    wxString wrapped, line;
    for (const wxString& word : wxSplit(bottomText_, ' ', '\0')) {
        const wxString longer = line.empty() ? word : line + " " + word;
        // A word moves to a new line once adding it would pass the width. A single word wider than
        // that stays whole on its own line, because an empty line always takes the next word.
        if (!line.empty() && TextExtent(font, longer).GetWidth() > width) {
            wrapped << line << "\n";
            line = word;
        } else {
            line = longer;
        }
    }
    wrapped << line;
    bottom_->SetLabel(wrapped);
    // The minimum height follows the wrapped lines, so the sizer gives all of them room; the zero
    // width lets the label shrink beside the buttons.
    bottom_->SetMinSize(wxSize(0, TextExtent(font, wrapped).GetHeight()));
    Layout();
    bottom_->Refresh();
    bottom_->Update();
}

void VerifyDialog::UpdateSummary()
{
    summary_->SetLabel(items_.SummaryText());
    summary_->Refresh();
    summary_->Update();
    continue_->Enable(items_.CanContinue());
    continue_->Refresh();
    continue_->Update();
}

void VerifyDialog::ReportButtonsForTest() const
{
    // Continue is reported only while it can be pressed; Cancel is always reported.
    if (continue_->IsEnabled())
        ReportWindowForTest("verify-continue", continue_);
    ReportWindowForTest("verify-cancel", cancel_);
}

void VerifyDialog::RefreshList()
{
    list_->Refresh();
    list_->Update();
}

wxString VerifyDialog::GetSummary() const
{
    return summary_->GetLabel();
}

wxString VerifyDialog::GetBottomText() const
{
    return bottomText_;
}

bool VerifyDialog::IsContinueEnabled() const
{
    return continue_->IsEnabled();
}

void VerifyDialog::OnContinue(wxCommandEvent&)
{
    End(DialogResult::Continue);
}

void VerifyDialog::OnCancel(wxCommandEvent&)
{
    End(DialogResult::Cancelled);
}

void VerifyDialog::OnItemSelected(wxListEvent& event)
{
    // Any selection is undone at once, so the list only displays the rows.
    list_->SetItemState(event.GetIndex(), 0, wxLIST_STATE_SELECTED);
}

void VerifyDialog::OnClose(wxCloseEvent& event)
{
    // A close that cannot be vetoed goes on without an end being posted.
    if (HideOnClose(*this, event))
        End(DialogResult::Cancelled);
}

void VerifyDialog::End(int result)
{
    // The result is stored before the exit is posted, so it is in place when the owner handles the
    // exit; End itself leaves the window shown.
    result_ = result;
    PostDialogExit(owner_);
}
