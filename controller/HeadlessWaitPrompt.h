#pragma once
// The unplug prompt of a controller without windows: it logs the request to
// unplug the power supply and ends when the harness reports the machine
// unplugged. Nobody can press Cancel on it. The application installs the
// window form (controller/ui).

#include "controller/ControllerIds.h"
#include "controller/Prompts.h"

class HeadlessWaitPrompt : public IWaitPrompt {
public:
    void Show(wxEvtHandler* handler, const wxString& title, const wxString& message) override;
    bool IsShown() const override { return shown_; }
    void Continue() override { End(DialogResult::Continue); }
    void Close() override { shown_ = false; }
    int GetResult() const override { return result_; }

protected:
    // Sets the result and posts the end to the handler; nothing when not shown.
    void End(int result);

private:
    wxEvtHandler* handler_ = nullptr;
    bool shown_ = false;
    int result_ = 0;
};
