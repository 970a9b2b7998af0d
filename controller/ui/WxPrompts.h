#pragma once
// The controller's prompts as windows (WaitDialog, RetryDialog, VerifyDialog). Each prompt
// owns its window; a window that the toolkit destroys on its own (at exit)
// is only forgotten, never touched again.

#include "controller/Prompts.h"
#include "controller/ui/RetryDialog.h"
#include "controller/ui/VerifyDialog.h"
#include "controller/ui/WaitDialog.h"

#include <wx/weakref.h>

class WxWaitPrompt : public IWaitPrompt {
public:
    ~WxWaitPrompt() override;
    void Show(wxEvtHandler* handler, const wxString& title, const wxString& message) override;
    bool IsShown() const override;
    void Continue() override;
    void Close() override;
    int GetResult() const override;

    WaitDialog* GetDialog() const { return dialog_.get(); }

private:
    wxWeakRef<WaitDialog> dialog_;
    int result_ = 0;
};

class WxRetryPrompt : public IRetryPrompt {
public:
    ~WxRetryPrompt() override;
    void Start(wxEvtHandler* handler, const wxString& title, const wxString& message, int seconds,
               int step) override;
    bool IsShown() const override;
    void End(int result) override;
    int GetResult() const override;

    RetryDialog* GetDialog() const { return dialog_.get(); }

private:
    void DestroyDialog();

    wxWeakRef<RetryDialog> dialog_;
};

class WxVerifyPrompt : public IVerifyPrompt {
public:
    ~WxVerifyPrompt() override;
    void Open(wxEvtHandler* handler, const wxString& title, bool continueOnErrors) override;
    bool IsOpen() const override { return dialog_ != nullptr; }
    void SetItem(const wxString& title, int status, const wxString& description) override;
    void RemoveItem(const wxString& title) override;
    void Summarise(bool unplugLater) override;
    // The window stays with Cancel as the only way on.
    void NothingToVerify() override { blocked_ = true; }
    void Close() override;
    int GetResult() const override;
    wxString Problems() const override { return problems_; }
    bool Blocked() const override { return blocked_; }

    VerifyDialog* GetDialog() const { return dialog_.get(); }

private:
    wxWeakRef<VerifyDialog> dialog_;
    int result_ = 0;
    wxString problems_;
    bool blocked_ = false;
};
