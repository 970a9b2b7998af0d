#pragma once
// The one window of the result browser: the list of verified result files,
// the report of the current one in an HTML view, a notice line and the
// buttons Open, Save, Submit and Close. The events of the buttons and the
// list go to the handlers the application binds on the window.

#include "browser/FileList.h"
#include "browser/ResultFileCheck.h"
#include "browser/SaveTarget.h"
#include "browser/WindowTexts.h"

#include <wx/frame.h>

class FDRDropTarget;
class wxButton;
class wxChoice;
class wxHtmlWindow;
class wxStaticText;

class ResultBrowserFrame : public wxFrame {
public:
    // `dropHandler` receives the events of files dropped on the report view.
    ResultBrowserFrame(const wxString& title, int language, wxEvtHandler* dropHandler);

    // Verifies `path` and lists it at `position` (or selects its entry when
    // it is listed already); it becomes the current file. False when it does
    // not exist or does not read and verify.
    bool AddFile(const wxString& path, size_t position);
    // Lists a file that did not verify at `position`, marked as such, or
    // marks its entry; the selection stays. A file that does not exist is
    // not listed.
    void AddUnverified(const RefusedFile& file, size_t position);
    // Takes the selected file out of the list and selects the first one,
    // whose selection event is queued to the window's handlers.
    void RemoveCurrent();
    // The list's selection becomes the current file.
    void SelectCurrent();
    // Selects the entry of `path`, which becomes the current file.
    void Select(const wxString& path);
    const wxString& GetCurrentPath() const { return files_.Current(); }
    // Save and Submit act on a verified result only: they are on while a
    // report is shown, and off while the view shows nothing or why the
    // selected file was not opened.
    // Shows the report markup of the file `path`, which verified.
    void ShowReport(const wxString& path, const wxString& markup);
    // Shows why the file was not opened, and marks its entry.
    void ShowUnverified(const RefusedFile& file);
    // Shows an empty view.
    void ShowNothing();
    // The publication notice, small and black.
    void ResetNotice();
    // A message of the results server, large, blue and italic, without line
    // breaks and exception prefixes.
    void ShowStatusMessage(const wxString& message);
    // The server's message answers one Submit of the result shown, so it
    // gives way to the publication notice when another result is loaded or
    // a later Submit ends without a message. A refusal shown stays.
    void ForgetServerMessage();
    // Tells of files left out of the list: each in the log with its reason,
    // the first in the notice line. Without any, a refusal still shown from
    // an earlier opening gives way to the publication notice.
    void ShowRefused(const std::vector<RefusedFile>& refused);
    // The save dialog (ResultFileDialog), opened at the current file with
    // its name: what to write, and where. An existing target is replaced only
    // when the user agrees; kind kNothing when the dialog is cancelled.
    SaveTarget AskSavePath();
    // The open dialog at `folder`: the path of the file chosen, empty when
    // the dialog is cancelled.
    wxString AskOpenPath(const wxString& folder);
    // Closes the window whatever it is asked.
    void CloseWindow();

    const FileList& GetFiles() const { return files_; }
    FDRDropTarget* GetFileDropTarget() const { return dropTarget_; }
    wxChoice* GetFileChoice() const { return fileChoice_; }
    wxHtmlWindow* GetHtmlView() const { return htmlView_; }
    wxStaticText* GetNotice() const { return notice_; }
    wxButton* GetSaveButton() const { return saveButton_; }
    wxButton* GetSubmitButton() const { return submitButton_; }

private:
    void BuildLayout();
    void SetPage(const wxString& markup);
    void ShowNotice(const wxString& text);
    // Puts the list's entry `index` in step with the file list: inserts it,
    // or renames it after a change of its mark.
    void ShowEntry(int index);
    // Marks the entry of `path`, when listed, with `problem` (kNone: verified).
    void Mark(const wxString& path, ResultFileProblem problem);
    void EnableResultActions(bool enable);

    WindowTexts texts_;
    wxChoice* fileChoice_ = nullptr;
    wxHtmlWindow* htmlView_ = nullptr;
    wxStaticText* notice_ = nullptr;
    wxButton* saveButton_ = nullptr;
    wxButton* submitButton_ = nullptr;
    FDRDropTarget* dropTarget_ = nullptr;  // owned by the HTML view
    FileList files_;
    // What the notice line tells.
    enum class Notice { kPublication, kServerMessage, kRefusal };
    Notice noticeShows_ = Notice::kPublication;
};
