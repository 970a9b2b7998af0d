#include "app/AboutDialog.h"

#include "app/AppImages.h"
#include "core/UiText.h"
#include "core/Utils.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

const wxSize kPictureSize(640, 443);

wxStaticText* Line(wxWindow* parent, const wxString& text, const wxFont& font)
{
    auto* line = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    line->SetFont(font);
    line->SetForegroundColour(*wxBLACK);
    return line;
}

}  // namespace

AboutDialog::AboutDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                         const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style, "dialog")
{
    SetSizeHints(wxSize(550, 560), wxSize(550, 560));
    SetBackgroundColour(*wxWHITE);
    SetForegroundColour(*wxWHITE);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // Without the installed picture the box keeps its room, plain white.
    const wxBitmap picture = LoadOptionalBitmap(LanguageImageFolder() + "/VantreoMembers.png");
    if (picture.IsOk()) {
        auto* image = new wxStaticBitmap(this, wxID_ANY, picture, wxDefaultPosition, kPictureSize, wxBORDER_NONE);
        image->Bind(wxEVT_LEFT_DOWN, &AboutDialog::OnLeftDown, this);
        column->Add(image, 1, wxALL, 5);
    } else {
        column->Add(kPictureSize.GetWidth(), kPictureSize.GetHeight(), 1, wxALL, 5);
    }

    const wxFont font(11, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    const wxString word = TextInUiLanguage("Version", "Version", "版本");
    versionLine_ = wxString::Format("%s " + word + " %s ", GetProductName(), GetVersionString());
    const wxString rights = TextInUiLanguage("All rights reserved.", "Alle Rechte vorbehalten.", "保留所有权利。");
    column->AddSpacer(25);
    column->Add(Line(this, versionLine_, font), 0, wxEXPAND | wxLEFT, 2);
    column->AddSpacer(15);
    column->Add(Line(this, rights, font), 0, wxEXPAND | wxLEFT, 2);
    column->AddSpacer(25);
    SetSizer(column);
    Fit();

    Bind(wxEVT_LEFT_DOWN, &AboutDialog::OnLeftDown, this);
}

wxString AboutDialog::GetVersionLine() const
{
    return versionLine_;
}

void AboutDialog::OnLeftDown(wxMouseEvent&)
{
    if (IsModal())
        EndModal(wxID_OK);
    else
        Close();
}
