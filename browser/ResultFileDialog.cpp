#include "browser/ResultFileDialog.h"

#include "core/Utils.h"
#include "platform/Environment.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dirctrl.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Room for a few levels of folders, well inside a 1366x768 screen with the
// rest of the dialog.
const wxSize kTreeSize(470, 150);
const wxSize kOpenTreeSize(470, 180);
const int kGap = 8;

// The formats in the order of kFdrFilter and kPdfFilter, and their extensions.
const char* const kFormats[] = {"FDR (*.fdr)", "PDF (.pdf)"};
const char* const kExtensions[] = {"fdr", "pdf"};

// The name without an extension of one of the formats.
wxString WithoutFormatExtension(const wxString& name)
{
    const wxFileName file(name);
    const wxString ext = file.GetExt().Lower();
    for (const char* known : kExtensions) {
        if (ext == known)
            return name.Left(name.length() - ext.length() - 1);
    }
    return name;
}

// The tree of folders with the home folder and the desktop at its top, named
// in the user's language. The toolkit's own tree reads HOME through the C
// library's locale, which no program sets: there a home such as
// "/home/jürgen" reads as unset, and the entry led to the account's folder in
// the password database instead.
class FolderTree : public wxGenericDirCtrl {
public:
    FolderTree(wxWindow* parent, const WindowTexts& texts, const wxString& start, const wxSize& size, long style,
               const wxString& filter)
        : homeName_(texts.homeFolder), desktopName_(texts.desktopFolder)
    {
        // Created here rather than by the base's constructor: the tree asks
        // for its sections while it is created, and only then are they this
        // class's.
        Create(parent, wxID_ANY, start, wxDefaultPosition, size, style, filter);
    }

    void SetupSections() override
    {
        const wxString home = platform::HomeFolder();
        AddSection(home, homeName_, wxFileIconsTable::folder_open);
        AddSection(home + "/Desktop", desktopName_, wxFileIconsTable::folder_open);
        AddSection("/", "/", wxFileIconsTable::computer);
    }

private:
    wxString homeName_;
    wxString desktopName_;
};

}  // namespace

ResultFileDialog::ResultFileDialog(wxWindow* parent, Mode mode, const WindowTexts& texts, const wxString& folder,
                                   const wxString& name)
    : wxDialog(parent, wxID_ANY, mode == Mode::kOpen ? texts.open : texts.save, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "filedlg"),
      mode_(mode),
      replaceQuestion_(texts.replaceQuestion)
{
    const bool open = mode == Mode::kOpen;
    // The tree opens only at a whole path; a file named on the command line
    // may have been given relative to the working folder.
    wxFileName start = wxFileName::DirName(folder);
    start.MakeAbsolute();
    // Upper and lower case: a result file copied from elsewhere may be "X.FDR".
    folders_ = new FolderTree(this, texts, start.GetPath(), open ? kOpenTreeSize : kTreeSize,
                              open ? wxDIRCTRL_3D_INTERNAL : wxDIRCTRL_3D_INTERNAL | wxDIRCTRL_DIR_ONLY,
                              open ? "FDR (*.fdr)|*.fdr;*.FDR" : "");
    name_ = new wxTextCtrl(this, wxID_ANY, name);
    accept_ = new wxButton(this, wxID_OK, open ? texts.openAction : texts.saveAction);
    auto* cancel = new wxButton(this, wxID_CANCEL, texts.cancel);
    accept_->SetDefault();

    auto* fields = new wxFlexGridSizer(2, kGap, kGap);
    fields->AddGrowableCol(1);
    fields->AddGrowableRow(0);
    fields->Add(new wxStaticText(this, wxID_ANY, texts.folderLabel));
    fields->Add(folders_, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, texts.nameLabel), 0, wxALIGN_CENTER_VERTICAL);
    if (open) {
        fields->Add(name_, 1, wxEXPAND);
    } else {
        auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
        nameRow->Add(name_, 1, wxALIGN_CENTER_VERTICAL);
        nameRow->Add(new wxStaticText(this, wxID_ANY, texts.formatLabel), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                     2 * kGap);
        format_ = new wxChoice(this, wxID_ANY);
        for (const char* format : kFormats)
            format_->Append(format);
        format_->SetSelection(kFdrFilter);
        FollowFormat();
        nameRow->Add(format_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
        fields->Add(nameRow, 1, wxEXPAND);
        format_->Bind(wxEVT_CHOICE, &ResultFileDialog::OnFormatChosen, this);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(accept_);
    buttons->Add(cancel, 0, wxLEFT, kGap);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(fields, 1, wxEXPAND | wxALL, 2 * kGap);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * kGap);
    SetSizerAndFit(column);
    CentreOnParent();

    name_->Bind(wxEVT_TEXT, &ResultFileDialog::OnNameTyped, this);
    folders_->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, &ResultFileDialog::OnTreeSelection, this);
    folders_->Bind(wxEVT_DIRCTRL_FILEACTIVATED, &ResultFileDialog::OnFileActivated, this);
    accept_->Bind(wxEVT_BUTTON, &ResultFileDialog::OnAccept, this);
    accept_->Enable(!name.empty());
    name_->SetFocus();
}

wxString ResultFileDialog::GetFolder() const
{
    const wxString file = folders_->GetFilePath();
    return file.empty() ? folders_->GetPath() : wxFileName(file).GetPath();
}

wxString ResultFileDialog::GetPath() const
{
    wxFileName path(name_->GetValue());
    if (!path.IsAbsolute())
        path.MakeAbsolute(GetFolder());
    return path.GetFullPath();
}

SaveTarget ResultFileDialog::GetTarget() const
{
    return ChooseSaveTarget(GetPath(), GetFormat());
}

int ResultFileDialog::GetFormat() const
{
    return format_ ? format_->GetSelection() : kFdrFilter;
}

void ResultFileDialog::OnFormatChosen(wxCommandEvent&)
{
    FollowFormat();
}

void ResultFileDialog::FollowFormat()
{
    const wxString stem = WithoutFormatExtension(name_->GetValue());
    if (!stem.empty())
        name_->ChangeValue(stem + "." + kExtensions[GetFormat()]);
}

void ResultFileDialog::OnNameTyped(wxCommandEvent&)
{
    accept_->Enable(!name_->GetValue().empty());
}

void ResultFileDialog::OnTreeSelection(wxTreeEvent&)
{
    // In open mode a file chosen in the tree is the name; a folder leaves the name as it is.
    const wxString file = folders_->GetFilePath();
    if (!file.empty())
        name_->SetValue(wxFileName(file).GetFullName());
}

void ResultFileDialog::OnFileActivated(wxTreeEvent& event)
{
    OnTreeSelection(event);
    wxCommandEvent accept(wxEVT_BUTTON, wxID_OK);
    OnAccept(accept);
}

void ResultFileDialog::OnAccept(wxCommandEvent&)
{
    if (name_->GetValue().empty())
        return;
    if (mode_ == Mode::kSave && !MayWrite(GetTarget()))
        return;
    EndModal(wxID_OK);
}

bool ResultFileDialog::MayWrite(const SaveTarget& target)
{
    if (target.kind == SaveKind::kNothing)
        return false;
    return !wxFileName::Exists(target.path) ||
           wxMessageBox(wxString::Format(replaceQuestion_, target.path), GetProductName(),
                        wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this) == wxYES;
}
