#include "server/ui/ServerFrame.h"

#include "core/Utils.h"
#include "core/ui/IconResources.h"
#include "server/LogLines.h"

#include <wx/datetime.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

namespace {

void AddImageHandler(wxImageHandler* handler)
{
    if (wxImage::FindHandler(handler->GetName()))
        delete handler;
    else
        wxImage::AddHandler(handler);
}

// Puts the time stamp in front of each line as it stands, without the colon
// that the framework adds after it.
class StampFormatter : public wxLogFormatter {
protected:
    wxString FormatTimeMS(wxLongLong_t msec) const override
    {
        const wxString format = wxLog::GetTimestamp();
        return format.empty() ? wxString() : wxDateTime(wxLongLong(msec)).Format(format);
    }
};

// The window's log target: each record a line of the text control, with its
// time stamp in front. The control keeps only the last lines, and the
// refusals of one peer share one (see LogLines).
class WindowLog : public wxLog {
public:
    explicit WindowLog(wxTextCtrl* text) : text_(text) {}

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        wxString foldKey;
        info.GetStrValue(LogLines::kFoldKey, &foldKey);
        const wxString when = wxDateTime(wxLongLong(info.timestampMS)).Format("%Y-%m-%d %H:%M:%S");
        const LogLines::Change change = lines_.Add(formatter_.Format(level, msg, info), foldKey, when);
        if (change.removeLength > 0)
            text_->Remove(change.removeFrom, change.removeFrom + change.removeLength);
        text_->AppendText(change.append);
    }

private:
    wxTextCtrl* text_;
    StampFormatter formatter_;
    LogLines lines_;
};

}  // namespace

ServerFrame::ServerFrame(wxWindow* parent, wxWindowID id)
    : wxFrame(parent, id, "Tidewell 2014 Server", wxDefaultPosition, wxSize(600, 400), wxDEFAULT_FRAME_STYLE,
              "frame")
{
    SetProductIcon(*this);
    AddImageHandler(new wxJPEGHandler);
    AddImageHandler(new wxPNGHandler);

    auto* file = new wxMenu;
    file->Append(kAboutCommand, "&About\tCtrl-A", "About ServerFrame");
    file->Append(kExitCommand, "E&xit\tCtrl-W", "Quit ServerFrame");
    auto* menuBar = new wxMenuBar;
    menuBar->Append(file, "&File");
    SetMenuBar(menuBar);

    text_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    log_ = new WindowLog(text_);
    delete wxLog::SetActiveTarget(log_);
    wxLog::SetTimestamp(kTimestamp);

    Bind(wxEVT_MENU, &ServerFrame::OnAbout, this, kAboutCommand);
    Bind(wxEVT_MENU, &ServerFrame::OnExit, this, kExitCommand);
    Bind(wxEVT_CHAR_HOOK, &ServerFrame::OnCharHook, this);
}

ServerFrame::~ServerFrame()
{
    if (wxLog::GetActiveTarget() == log_)
        delete wxLog::SetActiveTarget(new wxLogStderr);
}

void ServerFrame::OnAbout(wxCommandEvent&)
{
    const wxString text = wxString::Format("%s Server", GetProductName());
    wxMessageBox(text, text, wxOK | wxICON_INFORMATION, this);
}

// The log's text control takes Ctrl-A as "select all" before the menu sees
// it: the window hands it to the menu first.
void ServerFrame::OnCharHook(wxKeyEvent& event)
{
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'A') {
        wxCommandEvent about(wxEVT_MENU, kAboutCommand);
        about.SetEventObject(this);
        ProcessWindowEvent(about);
        return;
    }
    event.Skip();
}

void ServerFrame::OnExit(wxCommandEvent&)
{
    Close(true);
}
