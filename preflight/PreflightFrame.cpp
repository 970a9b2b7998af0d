/*
 * Builds the window in which the user picks optional items. The window's title and the profile it
 * loads both come from the profile name. CreateItems loads the ChoiceEditor and adds one checkbox
 * per profile item, in the profile's order, so a checkbox's position in boxes_ is its item's
 * index. OnItem passes each toggle on to the editor by that index. Save writes through the editor
 * and closes the window, and Cancel or Escape closes it without saving. Every text the user sees
 * is given in English, German and Chinese.
 */
#include "preflight/PreflightFrame.h"

#include "core/UiText.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace preflight {

namespace {

// A width in device-independent pixels; FromDIP scales it to the screen.
constexpr int kTextWidth = 440;

wxStaticText* WrappedText(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->Wrap(parent->FromDIP(kTextWidth));
    return label;
}

}  // namespace

PreflightFrame::PreflightFrame(const Installation& installation, const wxString& profileName)
    : wxFrame(nullptr, wxID_ANY, profileName + " Preflight", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)),
      editor_(installation)
{
    auto* panel = new wxPanel(this);
    auto* intro = new wxStaticText(
        panel, wxID_ANY,
        wxString::Format(TextInUiLanguage("These settings are applied before each run of %s. Required settings are "
                                          "always applied; choose the optional ones.",
                                          "Diese Einstellungen werden vor jedem Lauf von %s angewendet. "
                                          "Erforderliche Einstellungen gelten immer; wählen Sie die optionalen aus.",
                                          "每次运行 %s 之前都会应用这些设置。\n"
                                          "必需的设置始终应用，可选的设置请自行选择。"),
                         profileName));
    auto* restore = new wxStaticText(
        panel, wxID_ANY,
        TextInUiLanguage("\"Preflight --restore\" puts the settings back after the benchmark.",
                         "\"Preflight --restore\" stellt die Einstellungen des Rechners nach dem Benchmark "
                         "wieder her.",
                         "基准测试结束后，运行“Preflight --restore”可恢复计算机的设置。"));
    // CreateItems loads editor_, so it must run before the width is measured and before
    // CreateButtons, which enables Save from the loaded profile.
    wxSizer* items = CreateItems(panel, profileName);
    // The texts take the width of the list of items, or a readable one.
    const int width = std::max(FromDIP(kTextWidth), items->CalcMin().x);
    intro->Wrap(width);
    restore->Wrap(width);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(intro, 0, wxALL, FromDIP(12));
    column->Add(items, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
    column->Add(restore, 0, wxALL, FromDIP(12));
    column->Add(CreateButtons(panel), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    panel->SetSizer(column);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    // The frame takes the size its content needs, and with no resize border it keeps it.
    SetSizerAndFit(frameSizer);
    // Escape cancels, as in a dialog.
    wxAcceleratorEntry escape(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CANCEL);
    // Escape sends a menu event with wxID_CANCEL, which the Bind below sends to OnCancel.
    SetAcceleratorTable(wxAcceleratorTable(1, &escape));
    Bind(wxEVT_MENU, &PreflightFrame::OnCancel, this, wxID_CANCEL);
    Centre();
}

wxSizer* PreflightFrame::CreateItems(wxPanel* panel, const wxString& profileName)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, profileName);
    wxString error;
    wxString warning;
    // When loading fails the box shows only the reason and no checkboxes, so boxes_ stays empty
    // and Save stays disabled.
    if (!editor_.Load(profileName, error, warning)) {
        box->Add(WrappedText(box->GetStaticBox(),
                             TextInUiLanguage("The settings cannot be shown:", "Die Einstellungen können nicht "
                                                                               "angezeigt werden:",
                                              "无法显示设置：") +
                                 "\n" + error),
                 0, wxALL, FromDIP(8));
        return box;
    }
    // The warning appears above the items, which can still be edited.
    if (!warning.empty()) {
        box->Add(WrappedText(box->GetStaticBox(),
                             TextInUiLanguage("The saved choice cannot be read; saving replaces it:",
                                              "Die gespeicherte Auswahl ist nicht lesbar; Speichern ersetzt sie:",
                                              "无法读取已保存的选择；保存后将替换它：") +
                                 "\n" + warning),
                 0, wxALL, FromDIP(8));
    }
    // The language code picks each item's description in the same language as the rest of the
    // window.
    const wxString language = TextInUiLanguage("en", "de", "zh");
    const wxString required = TextInUiLanguage(" (required)", " (erforderlich)", "（必需）");
    const std::vector<ConfigItem>& items = editor_.GetProfile().items;
    for (size_t index = 0; index < items.size(); ++index) {
        const ConfigItem& item = items[index];
        auto* check = new wxCheckBox(box->GetStaticBox(), wxID_ANY,
                                     item.DescriptionIn(language) + (item.required ? required : wxString()));
        // Required items show as checked and cannot be changed, because IsChosen always reports
        // them as chosen.
        check->SetValue(editor_.IsChosen(index));
        check->Enable(!item.required);
        check->Bind(wxEVT_CHECKBOX, &PreflightFrame::OnItem, this);
        // Checkboxes are pushed in item order, which lets OnItem turn a checkbox's position into
        // its item's index.
        boxes_.push_back(check);
        box->Add(check, 0, wxALL, FromDIP(4));
    }
    return box;
}

wxSizer* PreflightFrame::CreateButtons(wxPanel* panel)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Own labels: the toolkit's stock labels follow the locale, not the
    // language this system shows.
    save_ = new wxButton(panel, wxID_SAVE, TextInUiLanguage("Save", "Speichern", "保存"));
    auto* cancel = new wxButton(panel, wxID_CANCEL, TextInUiLanguage("Cancel", "Abbrechen", "取消"));
    // With no items, whether the profile has none or failed to load, there is nothing to save.
    save_->Enable(!editor_.GetProfile().items.empty());
    save_->SetDefault();
    save_->Bind(wxEVT_BUTTON, &PreflightFrame::OnSave, this);
    cancel->Bind(wxEVT_BUTTON, &PreflightFrame::OnCancel, this);
    row->Add(save_, 0, wxRIGHT, FromDIP(8));
    row->Add(cancel);
    return row;
}

void PreflightFrame::OnItem(wxCommandEvent& event)
{
    // The checkbox that sent the event is found by its position in boxes_, and that position is
    // the index passed to Choose.
    for (size_t index = 0; index < boxes_.size(); ++index) {
        if (boxes_[index] == event.GetEventObject())
            editor_.Choose(index, event.IsChecked());
    }
}

bool PreflightFrame::SaveChoice()
{
    wxString error;
    // When saving fails the window stays open, so the user can try again.
    if (!editor_.Save(error)) {
        wxMessageBox(TextInUiLanguage("The choice could not be saved:", "Die Auswahl konnte nicht gespeichert "
                                                                        "werden:",
                                      "无法保存所做的选择：") +
                         "\n" + error,
                     GetTitle(), wxOK | wxICON_ERROR, this);
        return false;
    }
    Close(true);
    return true;
}

void PreflightFrame::OnSave(wxCommandEvent&)
{
    SaveChoice();
}

void PreflightFrame::OnCancel(wxCommandEvent&)
{
    // Closing discards whatever was chosen since the last save.
    Close(true);
}

}  // namespace preflight
