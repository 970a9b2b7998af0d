/*
 * Backs the controller's wait, retry and verify prompts with their windows. Each window is held
 * through a weak reference, so a window the toolkit destroys reads as null and later calls skip
 * it. The wait and verify prompts copy the window's result before destroying it, so GetResult
 * still answers after Close. The retry prompt answers 0 once its window is gone.
 */
#include "controller/ui/WxPrompts.h"

WxWaitPrompt::~WxWaitPrompt()
{
    Close();
}

void WxWaitPrompt::Show(wxEvtHandler* handler, const wxString& title, const wxString& message)
{
    // An existing window is reused as it is, so a second Show with another message keeps the first
    // window and its text.
    if (!dialog_)
        dialog_ = new WaitDialog(handler, title, message);
    if (!dialog_->IsShown()) {
        dialog_->Show();
        // Paints the window at once instead of waiting for the next idle pass.
        dialog_->Update();
    }
}

bool WxWaitPrompt::IsShown() const
{
    return dialog_ && dialog_->IsShown();
}

void WxWaitPrompt::Continue()
{
    if (dialog_)
        dialog_->Continue();
}

void WxWaitPrompt::Close()
{
    if (!dialog_)
        return;
    result_ = dialog_->GetResult();
    dialog_->Destroy();
    dialog_ = nullptr;
}

int WxWaitPrompt::GetResult() const
{
    return dialog_ ? dialog_->GetResult() : result_;
}

WxRetryPrompt::~WxRetryPrompt()
{
    DestroyDialog();
}

void WxRetryPrompt::DestroyDialog()
{
    if (dialog_)
        dialog_->Destroy();
    dialog_ = nullptr;
}

void WxRetryPrompt::Start(wxEvtHandler* handler, const wxString& title, const wxString& message, int seconds,
                          int step)
{
    // Any earlier window is destroyed first, so each Start gets a new window built with the new
    // seconds and step.
    DestroyDialog();
    dialog_ = new RetryDialog(nullptr, title, message, seconds, step);
    dialog_->Start(handler);
}

bool WxRetryPrompt::IsShown() const
{
    return dialog_ && dialog_->IsRunning();
}

void WxRetryPrompt::End(int result)
{
    if (dialog_)
        dialog_->Finish(result);
}

int WxRetryPrompt::GetResult() const
{
    return dialog_ ? dialog_->GetResult() : 0;
}

WxVerifyPrompt::~WxVerifyPrompt()
{
    Close();
}

void WxVerifyPrompt::Open(wxEvtHandler* handler, const wxString& title, bool continueOnErrors)
{
    // Result, problems and the blocked flag are reset only when a new window is made. Reopening a
    // hidden one keeps its rows and state.
    if (!dialog_) {
        result_ = 0;
        problems_.clear();
        blocked_ = false;
        dialog_ = new VerifyDialog(handler, title);
        if (continueOnErrors)
            dialog_->AllowContinueOnErrors();
    }
    if (!dialog_->IsShown()) {
        dialog_->Show();
        dialog_->Update();
    }
    dialog_->RefreshList();
}

void WxVerifyPrompt::SetItem(const wxString& title, int status, const wxString& description)
{
    if (dialog_)
        dialog_->SetItem(title, status, description, true);
}

void WxVerifyPrompt::RemoveItem(const wxString& title)
{
    if (dialog_)
        dialog_->RemoveItem(title);
}

void WxVerifyPrompt::Summarise(bool unplugLater)
{
    if (!dialog_)
        return;
    dialog_->UpdateSummary();
    dialog_->SetUnplugNotice(unplugLater);
    // Problems and Blocked report the rows as of the last Summarise, not any SetItem made after
    // it.
    problems_ = dialog_->GetChecklist().Problems();
    blocked_ = !dialog_->GetChecklist().CanContinue();
    dialog_->ReportButtonsForTest();
}

void WxVerifyPrompt::Close()
{
    if (!dialog_)
        return;
    result_ = dialog_->GetResult();
    dialog_->Destroy();
    dialog_ = nullptr;
}

int WxVerifyPrompt::GetResult() const
{
    return dialog_ ? dialog_->GetResult() : result_;
}
