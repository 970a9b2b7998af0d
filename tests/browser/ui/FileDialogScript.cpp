/*
 * Drives dialogs through the modal hook that the constructor registers and the destructor removes.
 * Enter answers message boxes at once with the next reply and lets a ResultFileDialog open,
 * queueing Next, which runs one step per CallAfter turn until the dialog closes.
 */
#include "tests/browser/ui/FileDialogScript.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

namespace browsertest {

FileDialogScript::FileDialogScript(std::vector<Step> steps, std::vector<bool> replies)
    : steps_(std::move(steps)), replies_(std::move(replies))
{
    Register();
}

FileDialogScript::~FileDialogScript()
{
    Unregister();
}

FileDialogScript::Step FileDialogScript::Type(const wxString& name)
{
    // As typed: the dialog hears of every change.
    return [name](ResultFileDialog& dialog) { dialog.GetNameField()->SetValue(name); };
}

FileDialogScript::Step FileDialogScript::ChooseFormat(int format)
{
    return [format](ResultFileDialog& dialog) {
        wxChoice* choice = dialog.GetFormatChoice();
        choice->SetSelection(format);
        // SetSelection sends no event, so the choice event is built and processed here for the
        // dialog's handler.
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetInt(format);
        chosen.SetEventObject(choice);
        choice->ProcessWindowEvent(chosen);
    };
}

FileDialogScript::Step FileDialogScript::Press(int buttonId)
{
    return [buttonId](ResultFileDialog& dialog) {
        wxWindow* button = dialog.FindWindow(buttonId);
        // A missing or disabled button is left unpressed, as a user could not press it.
        if (!button || !button->IsEnabled())
            return;
        wxCommandEvent press(wxEVT_BUTTON, buttonId);
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
    };
}

int FileDialogScript::Enter(wxDialog* dialog)
{
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        questions.push_back(box->GetMessage());
        const bool yes = nextReply_ < replies_.size() && replies_[nextReply_];
        ++nextReply_;
        // Any id other than wxID_NONE makes ShowModal return it without showing the box.
        return yes ? wxID_YES : wxID_NO;
    }
    if (auto* files = dynamic_cast<ResultFileDialog*>(dialog)) {
        offered.push_back(files->GetFolder() + "|" + files->GetNameField()->GetValue());
        // Deferred, so that steps run once the modal loop is running.
        files->CallAfter([this, files] { Next(files); });
    }
    return wxID_NONE;
}

void FileDialogScript::Next(ResultFileDialog* dialog)
{
    if (!dialog->IsModal())
        return;
    if (nextStep_ < steps_.size())
        steps_[nextStep_++](*dialog);
    else
        Press(wxID_CANCEL)(*dialog);
    // A step may close the dialog, so only a dialog still modal gets another turn.
    if (dialog->IsModal())
        dialog->CallAfter([this, dialog] { Next(dialog); });
}

}  // namespace browsertest
