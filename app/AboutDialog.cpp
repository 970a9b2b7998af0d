#include "app/AboutDialog.h"

#include "app/AppImages.h"
#include "app/ImagePanel.h"
#include "core/UiText.h"
#include "core/Utils.h"
#include "core/ui/IconResources.h"

#include <wx/sizer.h>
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
    SetBackgroundColour(*wxWHITE);
    SetForegroundColour(*wxWHITE);
    SetProductIcon(*this);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // The panel passes its clicks on to the box.
    picture_ = new wxImagePanel(this, wxID_ANY, wxString(), wxDefaultPosition, kPictureSize, wxBORDER_NONE);
    picture_->SetImage(PictureOrStandIn(LanguageImageFolder() + "/VantreoMembers.png", kPictureSize,
                                        GetProductName(), 0));
    // The panel is as large as the installed picture, so that no grey edge shows beside it.
    picture_->SetMinSize(picture_->GetImageSize());
    picture_->SetBackgroundColour(*wxWHITE);
    column->Add(picture_, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    const wxFont font(11, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    const wxString word = TextInUiLanguage("Version", "Version", "版本");
    versionLine_ = wxString::Format("%s " + word + " %s ", GetProductName(), GetVersionString());
    const wxString rights = TextInUiLanguage("Copyright © 2014 Vantreo. All rights reserved.",
                                            "Copyright © 2014 Vantreo. Alle Rechte vorbehalten.",
                                            "版权所有 © 2014 Vantreo。保留所有权利。");
    // Each line spans the box's width, and the toolkit gives a click on a
    // line to the line, not to the box: the lines hand theirs to the box.
    auto closing = [this](wxStaticText* line) {
        line->Bind(wxEVT_LEFT_DOWN, &AboutDialog::OnLeftDown, this);
        line->Bind(wxEVT_LEFT_UP, &AboutDialog::OnLeftUp, this);
        return line;
    };
    column->AddSpacer(25);
    column->Add(closing(Line(this, versionLine_, font)), 0, wxEXPAND | wxLEFT, 2);
    column->AddSpacer(15);
    column->Add(closing(Line(this, rights, font)), 0, wxEXPAND | wxLEFT, 2);
    column->AddSpacer(25);
    SetSizer(column);
    // The box is as large as its picture and lines need and no larger, so
    // that the picture is never cut.
    Fit();
    SetSizeHints(GetSize(), GetSize());

    Bind(wxEVT_LEFT_DOWN, &AboutDialog::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &AboutDialog::OnLeftUp, this);
}

wxString AboutDialog::GetVersionLine() const
{
    return versionLine_;
}

void AboutDialog::OnLeftDown(wxMouseEvent&)
{
    pressed_ = true;
}

void AboutDialog::OnLeftUp(wxMouseEvent&)
{
    if (!pressed_)
        return;
    pressed_ = false;
    if (IsModal())
        EndModal(wxID_OK);
    else
        Close();
}
