#pragma once
// The browser's dialog for choosing a result file to open, or where to save
// the result shown and in which format. The toolkit's file chooser comes up
// larger than the screen of a small notebook (1366x768) and hides its name
// field and buttons below the screen's edge; this one stays small: a tree of
// folders (in open mode with the result files in them), the file name, in
// save mode the format, and the two buttons, in the user's language.

#include "browser/SaveTarget.h"
#include "browser/WindowTexts.h"

#include <wx/dialog.h>

class wxButton;
class wxChoice;
class wxGenericDirCtrl;
class wxTextCtrl;
class wxTreeEvent;

class ResultFileDialog : public wxDialog {
public:
    enum class Mode { kOpen, kSave };

    // Opens at `folder` with `name` filled in; in save mode the format is FDR
    // and the name ends in ".fdr".
    ResultFileDialog(wxWindow* parent, Mode mode, const WindowTexts& texts, const wxString& folder,
                     const wxString& name);

    // The folder chosen in the tree.
    wxString GetFolder() const;
    // The name as typed below the chosen folder; a typed absolute path as it is.
    wxString GetPath() const;
    // Save mode: what to write and where (ChooseSaveTarget of the path and
    // the format).
    SaveTarget GetTarget() const;
    // The format (kFdrFilter or kPdfFilter); the name's extension follows
    // the choice.
    int GetFormat() const;

    wxGenericDirCtrl* GetFolders() const { return folders_; }
    wxTextCtrl* GetNameField() const { return name_; }
    wxChoice* GetFormatChoice() const { return format_; }  // none in open mode
    wxButton* GetAcceptButton() const { return accept_; }

private:
    void OnFormatChosen(wxCommandEvent& event);
    void OnNameTyped(wxCommandEvent& event);
    void OnTreeSelection(wxTreeEvent& event);
    void OnFileActivated(wxTreeEvent& event);
    void OnAccept(wxCommandEvent& event);
    // Save mode: an existing target is replaced only when the user agrees;
    // otherwise the dialog stays open for another name.
    bool MayWrite(const SaveTarget& target);
    // The name's extension becomes the chosen format's.
    void FollowFormat();

    Mode mode_;
    wxString replaceQuestion_;
    wxGenericDirCtrl* folders_ = nullptr;
    wxTextCtrl* name_ = nullptr;
    wxChoice* format_ = nullptr;
    wxButton* accept_ = nullptr;
};
