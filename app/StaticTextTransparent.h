#pragma once
// Text drawn straight onto the picture of the panel it lies on, in its text
// colour and font, each line of it ("\n") under the one before, left-aligned
// or (wxALIGN_RIGHT) right-aligned. A release of the left button on it is
// passed on to the parent.

#include <wx/window.h>

class wxStaticTextTransparent : public wxWindow {
public:
    wxStaticTextTransparent(wxWindow* parent, wxWindowID id, const wxString& label,
                            const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                            long style = 0, const wxString& name = "staticText");

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return label_; }
    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxString label_;
    wxWindow* parent_;
};
