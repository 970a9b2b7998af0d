// The server's window, under a display.
#include "server/ui/ServerFrame.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/regex.h>
#include <wx/textctrl.h>

#include <vector>

TEST(ServerFrameTest, ShowsTheLogWithTimeStampsInSquareBrackets)
{
    auto* frame = new ServerFrame(nullptr, wxID_ANY);
    frame->Show();
    wxLogMessage("%s: listening on %s", "ServerApp::OnInit", "0.0.0.0");
    wxLogWarning("controller %s refused", "10.0.0.9");
    wxLog::FlushActive();

    const wxString shown = frame->GetLogDisplay()->GetValue();
    const wxRegEx line("^\\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\] "
                       "ServerApp::OnInit: listening on 0\\.0\\.0\\.0\n"
                       "\\[[0-9: -]{19}\\] Warning: controller 10\\.0\\.0\\.9 refused\n$",
                       wxRE_ADVANCED);
    EXPECT_TRUE(line.Matches(shown)) << shown;
    EXPECT_EQ(frame->GetTitle(), "Tidewell 2014 Server");
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabelText(0), "File");
    EXPECT_TRUE(frame->GetLogDisplay()->HasFlag(wxTE_READONLY));

    frame->Destroy();
    wxTheApp->ProcessIdle();
    // Records after the window are not written into a destroyed control.
    wxLogMessage("after the window");
}

namespace {

// Answers every modal dialog at once and keeps its message.
class DialogRecorder : public wxModalDialogHook {
public:
    DialogRecorder() { Register(); }
    ~DialogRecorder() override { Unregister(); }
    std::vector<wxString> messages;

protected:
    int Enter(wxDialog* dialog) override
    {
        const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        messages.push_back(box ? box->GetMessage() : dialog->GetTitle());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

TEST(ServerFrameTest, CtrlAOpensTheAboutBoxAlsoWhileTheLogHasTheFocus)
{
    auto* frame = new ServerFrame(nullptr, wxID_ANY);
    frame->Show();
    wxLogMessage("a line to select");
    wxLog::FlushActive();
    frame->Raise();
    frame->GetLogDisplay()->SetFocus();
    testsupport::PumpUntil([&] { return frame->GetLogDisplay()->HasFocus(); });
    DialogRecorder dialogs;
    wxUIActionSimulator().Char('a', wxMOD_CONTROL);
    testsupport::PumpUntil([&] { return !dialogs.messages.empty(); });
    testsupport::PumpFor(50);
    ASSERT_EQ(1u, dialogs.messages.size());
    EXPECT_EQ("Tidewell 2014 Server", dialogs.messages[0]);
    EXPECT_TRUE(frame->GetLogDisplay()->GetStringSelection().empty());
    frame->Destroy();
    wxTheApp->ProcessIdle();
}
