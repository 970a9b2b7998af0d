// The timed message box: the countdown reaches OK by itself, and the close box
// answers Cancel without leaving a tick behind.
#include "app/MsgTimerDialog.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/app.h>

namespace {

TEST(MsgTimerDialogTest, CountsDownInSecondsAndAnswersOkWhenNobodyReacts)
{
    MsgTimerDialog dialog(nullptr, "Caption", "Message", 1, "Ok", "Cancel", 1);
    EXPECT_TRUE(dialog.GetText().EndsWith("Automatically Proceed in 1 second"));
    wxString afterFirstTick;
    // Halfway through the second step the line already reads 0.
    wxTimer probe;
    probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { afterFirstTick = dialog.GetText(); });
    probe.StartOnce(1500);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(afterFirstTick.EndsWith("Automatically Proceed in 0 seconds")) << afterFirstTick;
}

TEST(MsgTimerDialogTest, TheCloseBoxAnswersCancelAndNoTickFollows)
{
    auto* dialog = new MsgTimerDialog(nullptr, "Caption", "Message", 30, "Ok", "Cancel", 1);
    wxTheApp->CallAfter([dialog] { dialog->Close(); });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    dialog->Destroy();
    testsupport::PumpFor(1200);  // a tick left running would reach the destroyed box
}

}  // namespace
