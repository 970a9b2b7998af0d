#pragma once
// The About box of "Tidewell 2014": the makers' picture, the product name with
// its version and the rights notice; a left click anywhere closes it, as the
// button comes up (closed as it goes down, the window beneath would take the
// release for a click of its own).

#include <wx/dialog.h>

class wxImagePanel;

class AboutDialog : public wxDialog {
public:
    AboutDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                const wxSize& size, long style);

    // The version line, for tests.
    wxString GetVersionLine() const;
    wxImagePanel* GetPicture() const { return picture_; }

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxString versionLine_;
    wxImagePanel* picture_ = nullptr;
    bool pressed_ = false;  // the button went down in the box
};
