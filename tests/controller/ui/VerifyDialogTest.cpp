/*
 * Exercises the verification prompt. Its owner opens it, sets named rows each with a number and a
 * text, removes rows, and then summarises. The tests read back the dialog's list, summary, bottom
 * text and Continue state. The first test follows rows that block the run, the window's close box,
 * and what the prompt keeps after Close. The second follows a row set that leaves Continue
 * enabled, with the unplug notice and a Continue click.
 */
#include "controller/ui/WxPrompts.h"
#include "core/ui/TextExtent.h"
#include "tests/controller/ui/PromptTestSupport.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>

namespace {

using namespace prompttest;

TEST(VerifyDialogTest, ShowsTheRowsAndTheirSummaryAndItsCloseIsCancel)
{
    ExitCounter owner;
    WxVerifyPrompt prompt;
    prompt.Open(&owner, "Vantreo Tidewell 2014", false);
    VerifyDialog* dialog = prompt.GetDialog();
    ASSERT_TRUE(dialog && dialog->IsShown());
    EXPECT_EQ("Verification in progress...", dialog->GetSummary());
    EXPECT_FALSE(dialog->IsContinueEnabled());

    prompt.SetItem("Wireless Adapter", 0, "Wireless connection OK (192.168.1.1)");
    prompt.SetItem("AC Power", 1, "AC power is unplugged");
    prompt.SetItem("Internet Connection", 2, "Internet connection has been detected, please disconnect to proceed.");
    // Setting a name that is already present replaces its row instead of adding one. Three names
    // give three rows, and removing one leaves two, with the wireless row now reading
    // "Checking...".
    prompt.SetItem("Wireless Adapter", 3, "Checking...");
    prompt.RemoveItem("AC Power");
    prompt.Summarise(true);
    wxListCtrl* list = dialog->GetList();
    ASSERT_EQ(2, list->GetItemCount());
    // The replaced row keeps its first position, index 0. Column 1 holds the name and column 2 the
    // text.
    EXPECT_EQ("Checking...", list->GetItemText(0, 2));
    EXPECT_EQ("Internet Connection", list->GetItemText(1, 1));
    // The longest failure text is shown whole: its column and the list hold it.
    const wxString internet = list->GetItemText(1, 2);
    // The column must be wider than the text itself, and the three columns together must fit
    // inside the list's client area.
    EXPECT_GT(list->GetColumnWidth(2), TextExtent(list->GetFont(), internet).GetWidth());
    EXPECT_GE(list->GetClientSize().GetWidth(),
              list->GetColumnWidth(0) + list->GetColumnWidth(1) + list->GetColumnWidth(2));
    EXPECT_EQ("There are errors that must be resolved before starting the test.", dialog->GetSummary());
    EXPECT_FALSE(dialog->IsContinueEnabled());
    // Continue is disabled: the unplug notice is not shown.
    EXPECT_EQ(wxString(84, ' '), dialog->GetBottomText());

    // Clicking a row leaves it unselected.
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Lets the dialog's own handler react to the selection before the check.
    testsupport::PumpFor(50);
    EXPECT_EQ(-1, list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));

    // The window manager's close counts as Cancel; the window stays for its owner.
    Later close(50, [&] { dialog->Close(); });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return owner.exits == 1; }));
    // The close box sends the exit event but leaves the prompt open; only Close ends it.
    ASSERT_TRUE(prompt.IsOpen());
    EXPECT_EQ(DialogResult::Cancelled, prompt.GetResult());
    prompt.Close();
    EXPECT_FALSE(prompt.IsOpen());
    EXPECT_EQ(DialogResult::Cancelled, prompt.GetResult());
    // What stood in the way outlives the window, for the cancelled run's box.
    EXPECT_EQ("Internet Connection: " + internet, prompt.Problems());
}

TEST(VerifyDialogTest, ContinueWithTheUnplugNotice)
{
    ExitCounter owner;
    WxVerifyPrompt prompt;
    prompt.Open(&owner, "Vantreo Tidewell 2014", true);
    prompt.SetItem("Wireless Adapter", 2, "Wireless network adapter not found");
    prompt.Summarise(true);
    VerifyDialog* dialog = prompt.GetDialog();
    // The value 2 that blocked Continue in the first test, next to a row with 3, leaves it enabled
    // here as the only row.
    ASSERT_TRUE(dialog->IsContinueEnabled());
    EXPECT_EQ("You will be asked to unplug the system later, after test initialization is complete.",
              dialog->GetBottomText());
    Later press(50, [&] {
        // The click goes through the dialog's own handler with the Continue id.
        wxCommandEvent click(wxEVT_BUTTON, VerifyDialog::kContinueId);
        dialog->GetEventHandler()->ProcessEvent(click);
    });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return owner.exits == 1; }));
    EXPECT_EQ(DialogResult::Continue, prompt.GetResult());
}

}  // namespace
