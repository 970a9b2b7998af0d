/*
 * Lays out the browser window and keeps its drop-down list in step with files_, the FileList that
 * holds each path, its problem mark and the current file. AddFile, AddUnverified and Mark change
 * files_ first, then ShowEntry inserts or renames the list entry at the same index. The HTML view
 * shows a report, the reason a file was refused, or an empty page, and Save and Submit are on only
 * with a report. The notice line records in noticeShows_ which kind of text it shows, so
 * ForgetServerMessage and ShowRefused reset only their own kind.
 */
#include "browser/ResultBrowserFrame.h"

#include "browser/BrowserIds.h"
#include "browser/FDRDropTarget.h"
#include "browser/ResultFileCheck.h"
#include "browser/ResultFileDialog.h"
#include "core/Utils.h"
#include "core/ui/IconResources.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

const wxColour kBackground(240, 240, 240);
const wxColour kStatusColour(0, 80, 155);
const wxSize kWindowSize(830, 590);

wxString ImagePath(const WindowTexts& texts, const wxString& name)
{
    // The environment variable is expanded and then the language's image folder is added, so each
    // language finds its own images; with imageFolder "de" the logo is looked for under
    // Images/de/vantreo.png.
    return ExpandEnvVars("%BENCHMARK_DIR%/Images") + "/" + texts.imageFolder + "/" + name;
}

wxString BackgroundHtml()
{
    // 240 is 0xF0, so this gives "#F0F0F0", the same grey the frame uses, for the pages' bgcolor.
    return kBackground.GetAsString(wxC2S_HTML_SYNTAX);
}

// File names are the user's: shown as text, never as markup.
wxString EscapeHtml(wxString text)
{
    // The ampersand goes first; done later, it would turn the "&lt;" written by the next line into
    // "&amp;lt;".
    text.Replace("&", "&amp;");
    text.Replace("<", "&lt;");
    text.Replace(">", "&gt;");
    text.Replace("\"", "&quot;");
    return text;
}

}  // namespace

ResultBrowserFrame::ResultBrowserFrame(const wxString& title, int language, wxEvtHandler* dropHandler)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, kWindowSize, wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL,
              "frame"),
      texts_(language)
{
    SetProductIcon(*this);
    SetMinSize(kWindowSize);
    SetForegroundColour(kBackground);
    SetBackgroundColour(kBackground);
    BuildLayout();
    // The HTML view takes ownership of the drop target, so dropTarget_ is only kept for
    // GetFileDropTarget.
    dropTarget_ = new FDRDropTarget(dropHandler);
    htmlView_->SetDropTarget(dropTarget_);
    // The window starts with an empty view and with Save and Submit off.
    ShowNothing();
}

void ResultBrowserFrame::BuildLayout()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    const wxString logo = ImagePath(texts_, "vantreo.png");
    // A missing logo is not an error: the layout goes on without it, and it is logged at verbose
    // level only.
    if (wxFileName::FileExists(logo))
        top->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(logo, wxBITMAP_TYPE_PNG)), 0,
                 wxALIGN_RIGHT | wxTOP | wxRIGHT, 15);
    else
        wxLogVerbose("The logo %s is missing", logo);
    top->AddSpacer(10);

    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->AddSpacer(20);
    auto* label = new wxStaticText(this, wxID_ANY, texts_.listLabel);
    label->SetForegroundColour(*wxBLACK);
    listRow->Add(label, 0, wxALIGN_BOTTOM | wxBOTTOM, 5);
    fileChoice_ = new wxChoice(this, browserid::kFileList);
    listRow->Add(fileChoice_, 1, wxALIGN_BOTTOM | wxLEFT, 10);
    listRow->AddSpacer(150);
    top->Add(listRow, 0, wxEXPAND);
    top->AddSpacer(10);

    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    htmlView_ = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                 "htmlWindow");
    top->Add(htmlView_, 1, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);
    top->AddSpacer(5);

    notice_ = new wxStaticText(this, wxID_ANY, wxEmptyString);
    top->Add(notice_, 0, wxEXPAND | wxLEFT, 20);
    top->AddSpacer(10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto addButton = [&](int id, const wxString& text) {
        auto* button = new wxButton(this, id, text);
        buttons->Add(button, 0, wxALIGN_BOTTOM | wxLEFT, 10);
        return button;
    };
    addButton(browserid::kOpen, texts_.open);
    saveButton_ = addButton(browserid::kSave, texts_.save);
    submitButton_ = addButton(browserid::kSubmit, texts_.submit);
    addButton(browserid::kClose, texts_.close);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxRIGHT, 20);

    auto* bottom = new wxBoxSizer(wxVERTICAL);
    bottom->AddSpacer(10);
    // This sizer holds only a spacer, which leaves a 10 pixel margin below the buttons.
    top->Add(bottom, 0, wxALIGN_RIGHT | wxRIGHT, 20);

    SetSizer(top);
    // This runs after SetSizer because ShowNotice calls Layout, which needs the sizer.
    ResetNotice();
}

bool ResultBrowserFrame::AddFile(const wxString& path, size_t position)
{
    if (!IsVerifiedResultFile(path))
        return false;
    // For a file listed already, the index of its entry comes back, and ShowEntry only renames
    // that entry if its label changed.
    const int index = files_.Add(path, position);
    ShowEntry(index);
    fileChoice_->SetSelection(index);
    fileChoice_->Enable();
    return true;
}

void ResultBrowserFrame::AddUnverified(const RefusedFile& file, size_t position)
{
    if (file.problem == ResultFileProblem::kMissing)
        return;
    const int selected = fileChoice_->GetSelection();
    // The selection is remembered by path, not index: inserting at `position` can shift it, for
    // example from index 2 to 3 after an insert at 0.
    const wxString selectedPath = selected == wxNOT_FOUND ? wxString() : files_.Path(static_cast<size_t>(selected));
    ShowEntry(files_.AddUnverified(file.path, position, file.problem));
    if (!selectedPath.empty())
        fileChoice_->SetSelection(files_.Find(selectedPath));
    fileChoice_->Enable();
}

void ResultBrowserFrame::ShowEntry(int index)
{
    const wxString label = texts_.EntryName(files_.Path(static_cast<size_t>(index)),
                                            files_.Problem(static_cast<size_t>(index)));
    // A list shorter than files_ means the entry at `index` is new; otherwise it exists and is
    // relabelled only when its text differs, as after a change of its mark.
    if (fileChoice_->GetCount() < files_.Count())
        fileChoice_->Insert(label, static_cast<unsigned>(index));
    else if (fileChoice_->GetString(static_cast<unsigned>(index)) != label)
        fileChoice_->SetString(static_cast<unsigned>(index), label);
}

void ResultBrowserFrame::RemoveCurrent()
{
    const int selected = fileChoice_->GetSelection();
    // If files_ does not remove the selected index, the list is left as it is.
    if (!files_.Remove(selected))
        return;
    fileChoice_->Delete(static_cast<unsigned>(selected));
    if (files_.Empty()) {
        // With no file left the current path is cleared and the list disabled, and no selection
        // event is sent.
        files_.SetCurrent(wxString());
        fileChoice_->Disable();
        return;
    }
    fileChoice_->SetSelection(0);
    // SetSelection raises no wxEVT_CHOICE, so one is built by hand and queued; the handlers then
    // load the first file as if the user had picked it, after this method has returned.
    wxCommandEvent* selection = new wxCommandEvent(wxEVT_CHOICE, browserid::kFileList);
    selection->SetInt(0);
    selection->SetEventObject(fileChoice_);
    GetEventHandler()->QueueEvent(selection);
}

void ResultBrowserFrame::SelectCurrent()
{
    const int selected = fileChoice_->GetSelection();
    // This guards against an empty selection and against an index beyond files_.
    if (selected != wxNOT_FOUND && static_cast<size_t>(selected) < files_.Count())
        files_.SetCurrent(files_.Path(static_cast<size_t>(selected)));
}

void ResultBrowserFrame::Select(const wxString& path)
{
    const int index = files_.Find(path);
    if (index == wxNOT_FOUND)
        return;
    fileChoice_->SetSelection(index);
    files_.SetCurrent(path);
}

void ResultBrowserFrame::ShowReport(const wxString& path, const wxString& markup)
{
    // Marking with kNone clears a refusal mark left on the entry by an earlier failed opening.
    Mark(path, ResultFileProblem::kNone);
    SetPage(markup);
    EnableResultActions(true);
}

void ResultBrowserFrame::ShowUnverified(const RefusedFile& file)
{
    Mark(file.path, file.problem);
    // The reason contains the user's file name, so it is escaped before it goes into the markup.
    SetPage(wxString::Format("<html><body bgcolor=\"%s\"><p><font size=\"4\">%s</font></p></body></html>",
                             BackgroundHtml(), EscapeHtml(texts_.NotOpened({file}))));
    EnableResultActions(false);
}

void ResultBrowserFrame::Mark(const wxString& path, ResultFileProblem problem)
{
    const int index = files_.Find(path);
    if (index == wxNOT_FOUND)
        return;
    files_.SetProblem(static_cast<size_t>(index), problem);
    ShowEntry(index);
}

void ResultBrowserFrame::ShowNothing()
{
    SetPage(wxString::Format("<html><body bgcolor=\"%s\"></body></html>", BackgroundHtml()));
    EnableResultActions(false);
}

void ResultBrowserFrame::EnableResultActions(bool enable)
{
    saveButton_->Enable(enable);
    submitButton_->Enable(enable);
}

void ResultBrowserFrame::SetPage(const wxString& markup)
{
    htmlView_->SetPage(markup);
}

void ResultBrowserFrame::ResetNotice()
{
    // The English and Chinese notices make room for a second line, also when
    // they come back after a server's message, so the report keeps its size.
    const bool secondLine = texts_.imageFolder != "de";
    ShowNotice(texts_.publicationNotice + (secondLine ? "\n" : ""));
}

void ResultBrowserFrame::ForgetServerMessage()
{
    if (noticeShows_ == Notice::kServerMessage)
        ResetNotice();
}

void ResultBrowserFrame::ShowNotice(const wxString& text)
{
    // Only ResetNotice calls this, so the kind is always the publication notice, and the font and
    // colour of a server message are reset.
    noticeShows_ = Notice::kPublication;
    notice_->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_DEFAULT)));
    notice_->SetForegroundColour(*wxBLACK);
    notice_->SetLabelText(text);
    Layout();
}

void ResultBrowserFrame::ShowRefused(const std::vector<RefusedFile>& refused)
{
    if (refused.empty()) {
        // A refusal told before belongs to an earlier opening.
        if (noticeShows_ == Notice::kRefusal)
            ResetNotice();
        return;
    }
    for (const RefusedFile& file : refused)
        wxLogWarning("The result file %s was not opened: %s", file.path, DescribeProblem(file.problem));
    ShowStatusMessage(texts_.NotOpened(refused));
    // This is set after ShowStatusMessage, which marks a server message, so a later
    // ForgetServerMessage leaves the refusal in place.
    noticeShows_ = Notice::kRefusal;
}

void ResultBrowserFrame::ShowStatusMessage(const wxString& message)
{
    wxString shown = message;
    shown.Replace("\n", "");
    shown.Replace("Exception : ", "");
    shown.Replace("exception: ", "");
    noticeShows_ = Notice::kServerMessage;
    notice_->SetFont(wxFont(wxFontInfo(14).Family(wxFONTFAMILY_DEFAULT).Italic()));
    notice_->SetForegroundColour(kStatusColour);
    // The server's text is shown as it is, never as markup or mnemonics, and
    // wraps rather than being cut at the window's edge.
    notice_->SetLabelText(shown);
    // The notice has a 20 pixel left margin; a client width of 830 wraps the text at 790.
    notice_->Wrap(GetClientSize().GetWidth() - 40);
    Layout();
}

SaveTarget ResultBrowserFrame::AskSavePath()
{
    const wxFileName current(GetCurrentPath());
    // With no current file both the folder and the name are empty.
    ResultFileDialog dialog(this, ResultFileDialog::Mode::kSave, texts_, current.GetPath(), current.GetFullName());
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return dialog.GetTarget();
}

wxString ResultBrowserFrame::AskOpenPath(const wxString& folder)
{
    ResultFileDialog dialog(this, ResultFileDialog::Mode::kOpen, texts_, folder, wxEmptyString);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void ResultBrowserFrame::CloseWindow()
{
    // The close is forced, so its handlers cannot veto it.
    Close(true);
}
