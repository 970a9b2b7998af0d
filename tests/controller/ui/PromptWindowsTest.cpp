/*
 * Drives the retry and wait prompt windows through a live event loop and checks what each one
 * shows and the result it reports. Each test starts a prompt with an ExitCounter as its owner. A
 * timer-run action or the prompt's own countdown then ends it, and the loop is pumped until the
 * owner has counted the expected exit events before the result is read. The wait prompt is also
 * measured, so that its message fits inside the dialog for text in several scripts.
 */
#include "controller/ui/WaitDialog.h"
#include "controller/ui/WxPrompts.h"
#include "core/ui/TextExtent.h"
#include "tests/controller/ui/PromptTestSupport.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

namespace {

using namespace prompttest;

TEST(PromptWindowsTest, RetryDialogCountsDownAndRetries)
{
    ExitCounter handler;
    WxRetryPrompt prompt;
    // With 1 as the fourth argument, the text reads "in 1 second" and the prompt ends on its own
    // with no user action; the next test passes 30, which leaves time for a click to come first.
    prompt.Start(&handler, "Tidewell 2014", "Scenario exceeded timeout", 1, 1);
    ASSERT_TRUE(prompt.IsShown());
    EXPECT_TRUE(prompt.GetDialog()->IsShown());
    EXPECT_EQ("Scenario exceeded timeout\n\nAutomatic retry in 1 second", prompt.GetDialog()->GetText());
    // The counter counts only events carrying the DialogExit id, so this waits for the countdown's
    // own exit.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return handler.exits == 1; }));
    EXPECT_EQ(DialogResult::Continue, prompt.GetResult());
    EXPECT_FALSE(prompt.GetDialog()->IsShown());
}

TEST(PromptWindowsTest, RetryDialogCancelButtonAndOutsideEnd)
{
    ExitCounter handler;
    WxRetryPrompt prompt;
    prompt.Start(&handler, "Tidewell 2014", "Script failed", 30, 1);
    // Fired 50 ms after the loop starts, this sends a button event with the cancel id straight to
    // the dialog's handler, as a real press would.
    Later cancel(50, [&] {
        wxCommandEvent click(wxEVT_BUTTON, RetryDialog::kCancelId);
        prompt.GetDialog()->GetEventHandler()->ProcessEvent(click);
    });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return handler.exits == 1; }));
    EXPECT_EQ(DialogResult::Cancelled, prompt.GetResult());

    // The same prompt object is started again; the owner's count carries on, so the second exit is
    // awaited at 2.
    prompt.Start(&handler, "Tidewell 2014", "Script failed", 30, 1);
    // End called from outside carries its own result, and the prompt reports Closed unchanged.
    Later end(50, [&] { prompt.End(DialogResult::Closed); });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return handler.exits == 2; }));
    EXPECT_EQ(DialogResult::Closed, prompt.GetResult());
}

TEST(PromptWindowsTest, WaitDialogShowsTheMessageAndSurvivesItsCloseBox)
{
    ExitCounter handler;
    WxWaitPrompt prompt;
    prompt.Show(&handler, "Vantreo Tidewell 2014", "Please unplug the power supply to start the test");
    ASSERT_TRUE(prompt.IsShown());
    EXPECT_EQ("Please unplug the power supply to start the test", prompt.GetDialog()->GetMessage());
    // The dialog is at least 390 pixels wide, even though the message fits on one line.
    EXPECT_GE(prompt.GetDialog()->GetSize().x, 390);
    // The window manager's close box acts as Cancel; the window stays alive
    // for the state that owns it.
    Later close(50, [&] { prompt.GetDialog()->Close(); });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return handler.exits == 1; }));
    ASSERT_NE(nullptr, prompt.GetDialog());
    EXPECT_EQ(DialogResult::Cancelled, prompt.GetResult());
    // Close drops the dialog object but keeps the last result.
    prompt.Close();
    EXPECT_EQ(nullptr, prompt.GetDialog());
    EXPECT_EQ(DialogResult::Cancelled, prompt.GetResult());
}

TEST(PromptWindowsTest, WaitDialogGivesItsWholeMessageRoomInEveryLanguage)
{
    const char* const messages[] = {"Please unplug the power supply to start the test",
                                    "Bitte trennen Sie das Netzteil, um den Test zu starten",
                                    "请拔下电源以开始测试"};
    for (const char* message : messages) {
        ExitCounter handler;
        WxWaitPrompt prompt;
        prompt.Show(&handler, "Vantreo Tidewell 2014", wxString::FromUTF8(message));
        WaitDialog& dialog = *prompt.GetDialog();
        // Lets the layout and sizing events run before any size is read.
        testsupport::PumpFor(50);
        auto* text = dynamic_cast<wxStaticText*>(dialog.FindWindow("staticText"));
        ASSERT_NE(text, nullptr);
        // This is the width the message needs in the label's own font. The label must be at least
        // that wide and lie wholly inside the dialog's client area.
        const wxSize needed = TextExtent(text->GetFont(), wxString::FromUTF8(message));
        EXPECT_GE(text->GetSize().x, needed.x) << message;
        EXPECT_GE(text->GetPosition().x, 0) << message;
        EXPECT_LE(text->GetRect().GetRight(), dialog.GetClientSize().x) << message;
        prompt.Close();
    }
}

TEST(PromptWindowsTest, WaitDialogContinues)
{
    ExitCounter handler;
    WxWaitPrompt prompt;
    prompt.Show(&handler, "Vantreo Tidewell 2014", "Please unplug the power supply to start the test");
    // Continue ends the prompt from outside, and its exit reports Continue.
    Later unplugged(50, [&] { prompt.Continue(); });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return handler.exits == 1; }));
    EXPECT_EQ(DialogResult::Continue, prompt.GetResult());
}

}  // namespace
