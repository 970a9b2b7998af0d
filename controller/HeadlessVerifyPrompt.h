#pragma once
// The configuration check of a controller without windows. Nobody is there to
// press a button, so it answers as soon as the checks have: it logs every row
// that is not a pass and goes on when the rows allow it, and cancels the run
// when they do not (or when nothing can be checked). The application installs
// the window form (controller/ui).

#include "controller/Prompts.h"
#include "controller/VerifyChecklist.h"

class HeadlessVerifyPrompt : public IVerifyPrompt {
public:
    void Open(wxEvtHandler* handler, const wxString& title, bool continueOnErrors) override;
    bool IsOpen() const override { return open_; }
    void SetItem(const wxString& title, int status, const wxString& description) override;
    void RemoveItem(const wxString& title) override { checklist_.RemoveItem(title); }
    void Summarise(bool unplugLater) override;
    void NothingToVerify() override;
    void Close() override;
    int GetResult() const override { return result_; }
    wxString Problems() const override { return checklist_.Problems(); }
    bool Blocked() const override { return nothingToVerify_ || !checklist_.CanContinue(); }

    const VerifyChecklist& GetChecklist() const { return checklist_; }

protected:
    // Sets the result and posts the end once per opening.
    void End(int result);

private:
    VerifyChecklist checklist_;
    wxEvtHandler* handler_ = nullptr;
    bool open_ = false;
    bool ended_ = false;
    int result_ = 0;
    bool nothingToVerify_ = false;
};
