// The server's window, under a display.
#include "harness/Harness.h"
#include "server/LogLines.h"
#include "server/ServerMessage.h"
#include "server/ui/ServerFrame.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PeerSocket.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/regex.h>
#include <wx/textctrl.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <vector>

TEST(ServerFrameTest, ShowsTheLogWithTimeStampsInSquareBrackets)
{
    auto* frame = new ServerFrame(nullptr, wxID_ANY);
    frame->Show();
    wxLogMessage("%s: listening on %s", "ServerApp::OnInit", "0.0.0.0");
    wxLogWarning("controller %s refused", "10.0.0.9");
    // wxLog buffers records until it is flushed; without this the display could still be empty
    // when it is read.
    wxLog::FlushActive();

    const wxString shown = frame->GetLogDisplay()->GetValue();
    // The first stamp is checked field by field as YYYY-MM-DD HH:MM:SS, the second only as 19
    // digits, colons, spaces or dashes. A warning gets "Warning: " and a message no prefix, and
    // the closing \n$ means nothing follows the second line.
    const wxRegEx line("^\\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\] "
                       "ServerApp::OnInit: listening on 0\\.0\\.0\\.0\n"
                       "\\[[0-9: -]{19}\\] Warning: controller 10\\.0\\.0\\.9 refused\n$",
                       wxRE_ADVANCED);
    EXPECT_TRUE(line.Matches(shown)) << shown;
    EXPECT_EQ(frame->GetTitle(), "Tidewell 2014 Server");
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabelText(0), "File");
    EXPECT_TRUE(frame->GetLogDisplay()->HasFlag(wxTE_READONLY));

    // Destroy only queues the frame for deletion; processing idle deletes it, so the next record
    // finds the window gone.
    frame->Destroy();
    wxTheApp->ProcessIdle();
    // Records after the window are not written into a destroyed control.
    wxLogMessage("after the window");
}

TEST(ServerFrameTest, RefusalsOfOnePeerShareALineAndOnlyTheLastLinesStay)
{
    auto* frame = new ServerFrame(nullptr, wxID_ANY);
    frame->Show();
    wxTextCtrl* shown = frame->GetLogDisplay();
    wxLogMessage("%s: listening", "ServerApp::OnInit");
    {
        // It serves no address of this machine: every connection is refused.
        ServerMessage server(nullptr, Harness::kTransportEventId, "127.0.0.1", 0, AllowList::Parse("10.1.2.3"));
        ASSERT_TRUE(server.Listen());
        in_addr loopback{};
        loopback.s_addr = htonl(INADDR_LOOPBACK);
        for (int refused = 1; refused <= 3; ++refused) {
            const int fd = testsupport::ConnectFrom(loopback, server.GetListenPort());
            ASSERT_GE(fd, 0);
            // The first refusal writes a line ending in "allowed controllers"; the second and
            // third rewrite it with "(2 times since " and then "(3 times since ". Waiting for each
            // text makes sure a refusal is counted before the next connection.
            const wxString count = refused == 1 ? wxString("allowed controllers\n")
                                                : wxString::Format("(%d times since ", refused);
            EXPECT_TRUE(testsupport::PumpUntil([&] { return shown->GetValue().Contains(count); })) << shown->GetValue();
            close(fd);
        }
    }
    const wxRegEx folded("^\\[([0-9: -]{19})\\] ServerApp::OnInit: listening\n"
                         "\\[([0-9: -]{19})\\] Warning: ServerMessage::OnServerSocket: refused a connection from "
                         "127\\.0\\.0\\.1, which is not among the allowed controllers "
                         "\\(3 times since ([0-9: -]{19})\\)\n$",
                         wxRE_ADVANCED);
    ASSERT_TRUE(folded.Matches(shown->GetValue())) << shown->GetValue();
    // The refusals' times, in the same order as the line before them.
    const wxString listening = folded.GetMatch(shown->GetValue(), 1);
    const wxString first = folded.GetMatch(shown->GetValue(), 3);
    // Group 2 is the folded line's own stamp, which holds the last refusal's time, and group 3 the
    // first refusal's time. Fixed-width, zero-padded stamps compare as texts in time order.
    const wxString last = folded.GetMatch(shown->GetValue(), 2);
    EXPECT_TRUE(listening <= first && first <= last) << listening << ", " << first << ", " << last;

    // Lines in any script, and more of them than the window keeps: it shows
    // the last ones, in order, the folded line gone with the first ones.
    const size_t extra = 5;
    const auto lineText = [](size_t line) {
        return wxString::Format("line %zu: ", line) + wxString::FromUTF8("Grüße, 电池电量");
    };
    for (size_t line = 1; line <= LogLines::kDefaultMaxLines + extra; ++line)
        wxLogMessage("%s", lineText(line));
    const wxString text = shown->GetValue();
    // Every line ends with a newline, so counting newlines counts lines.
    EXPECT_EQ(LogLines::kDefaultMaxLines, static_cast<size_t>(text.Freq('\n')));
    EXPECT_TRUE(text.BeforeFirst('\n').EndsWith(lineText(extra + 1))) << text.BeforeFirst('\n');
    EXPECT_TRUE(text.EndsWith(lineText(LogLines::kDefaultMaxLines + extra) + "\n"));
    EXPECT_FALSE(text.Contains("refused"));
    frame->Destroy();
    wxTheApp->ProcessIdle();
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
        // A message box reports its message text; any other dialog reports its title. Returning
        // wxID_OK from Enter keeps the dialog from showing and makes that its modal result.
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
    // The recorder is registered only after the focus is set, so only dialogs raised by the key
    // press are recorded.
    DialogRecorder dialogs;
    // In a text control Ctrl+A would select all; the test expects the frame's shortcut to take the
    // key, so the selection stays empty.
    wxUIActionSimulator().Char('a', wxMOD_CONTROL);
    testsupport::PumpUntil([&] { return !dialogs.messages.empty(); });
    // Pumping a little longer gives a second dialog from the same key press time to appear, so the
    // count of one means something.
    testsupport::PumpFor(50);
    ASSERT_EQ(1u, dialogs.messages.size());
    EXPECT_EQ("Tidewell 2014 Server", dialogs.messages[0]);
    EXPECT_TRUE(frame->GetLogDisplay()->GetStringSelection().empty());
    frame->Destroy();
    wxTheApp->ProcessIdle();
}
