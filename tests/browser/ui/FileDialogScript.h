#pragma once
// Answers the browser's file dialog as a user would, while it is shown
// modally: each step acts on it (types a name, picks a format, presses a
// button), and the question whether to replace a file gets the next of the
// given replies (no when they run out). A dialog still open after the last
// step is cancelled, so that no test waits on it.

#include "browser/ResultFileDialog.h"

#include <wx/modalhook.h>

#include <functional>
#include <vector>

namespace browsertest {

class FileDialogScript : public wxModalDialogHook {
public:
    using Step = std::function<void(ResultFileDialog&)>;

    explicit FileDialogScript(std::vector<Step> steps, std::vector<bool> replies = {});
    ~FileDialogScript() override;

    // What the dialog offered as it opened: its folder and "|" and its name.
    std::vector<wxString> offered;
    // The replace questions asked, in order.
    std::vector<wxString> questions;

    // Steps.
    static Step Type(const wxString& name);
    static Step ChooseFormat(int format);
    static Step Press(int buttonId);

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    void Next(ResultFileDialog* dialog);

    std::vector<Step> steps_;
    size_t nextStep_ = 0;
    std::vector<bool> replies_;
    size_t nextReply_ = 0;
};

}  // namespace browsertest
