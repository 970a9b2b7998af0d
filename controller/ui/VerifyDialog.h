#pragma once
// The window of the configuration check before a run: one row per check with
// a pass, warning or fail image, a summary line and the buttons Continue and
// Cancel. It only shows what the verify state gives it and decides from the
// rows whether Continue may be pressed. A row is never cut: the window
// grows beyond its usual width when a description needs it.
//
// It is modeless, so the controller keeps receiving the checks' answers. A
// button (or the window manager's close, which counts as Cancel) sets the
// result and posts a DialogExitEvent to the owner; the prompt that created
// the window destroys it after the state has read the result.

#include "controller/VerifyChecklist.h"

#include <wx/frame.h>
#include <wx/imaglist.h>

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

class VerifyDialog : public wxFrame {
public:
    static constexpr int kContinueId = 4001;
    static constexpr int kCancelId = 4002;

    // A top-level window without parent, created hidden; the owner is not owned.
    VerifyDialog(wxEvtHandler* owner, const wxString& title);

    // Adds or updates the row of that title; `refresh` repaints the list at once.
    void SetItem(const wxString& title, int status, const wxString& description, bool refresh);
    void RemoveItem(const wxString& title);
    void AllowContinueOnErrors() { items_.AllowContinueOnErrors(); }
    void SetUnplugNotice(bool unplugLater);
    // Sets the summary line and the Continue button from the rows.
    void UpdateSummary();
    void RefreshList();
    // DialogResult::Continue or Cancelled once the window has ended; 0 before.
    int GetResult() const { return result_; }

    wxString GetSummary() const;
    wxString GetBottomText() const;
    bool IsContinueEnabled() const;
    wxListCtrl* GetList() const { return list_; }
    const VerifyChecklist& GetChecklist() const { return items_; }
    // Where the buttons that may be pressed now are (TestWindowReport).
    void ReportButtonsForTest() const;

private:
    void LoadImages(const wxString& folder);
    // Widens the description column, and the window, to the longest row.
    void FitDescriptions();
    void OnContinue(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnClose(wxCloseEvent& event);
    void End(int result);

    wxStaticText* summary_ = nullptr;
    wxListCtrl* list_ = nullptr;
    wxButton* continue_ = nullptr;
    wxButton* cancel_ = nullptr;
    wxStaticText* bottom_ = nullptr;
    wxString bottomText_;  // the notice as set, before wrapping
    wxEvtHandler* owner_;
    VerifyChecklist items_;
    int result_ = 0;
    wxImageList images_;
};
