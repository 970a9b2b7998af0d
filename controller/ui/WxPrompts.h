#pragma once
// The controller's prompts as windows (WaitDialog, RetryDialog). Each prompt
// owns its window; a window that the toolkit destroys on its own (at exit)
// is only forgotten, never touched again.

#include "controller/Prompts.h"
#include "controller/ui/RetryDialog.h"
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
