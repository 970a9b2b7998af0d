#pragma once
// The rows of the configuration check as the verification prompt shows them,
// and what they add up to: the summary line and whether the run may go on.
// Both forms of the prompt (the window and the unattended one) decide from
// this one list.

#include <wx/string.h>

#include <vector>

namespace VerifyStatus {
constexpr int Pass = 0;
constexpr int Warning = 1;
constexpr int Fail = 2;
// A row whose check is pending: no image, and an update with it keeps the
// image the row had.
constexpr int None = 3;
}  // namespace VerifyStatus

struct VerifyConfigItem {
    int status = VerifyStatus::None;
    wxString title;  // the row's key, compared exactly
    wxString description;
};

class VerifyChecklist {
public:
    // The row that the internet check writes; a warning on it blocks the run
    // even where failed rows do not.
    static const char* const kInternetRow;

    // Updates the row of that title, or appends one; returns its index.
    int SetItem(const wxString& title, int status, const wxString& description);
    // Removes the row of that title; its index, -1 when there is none. The
    // rows after it move up one place, so indexes always match the positions.
    int RemoveItem(const wxString& title);
    const std::vector<VerifyConfigItem>& GetItems() const { return items_; }

    // Failed rows no longer keep the run from going on (debug runs).
    void AllowContinueOnErrors() { continueOnErrors_ = true; }
    bool CanContinue() const;
    // The summary line for the rows, in the user-interface language.
    wxString SummaryText() const;
    // One line "title: description" for each row that is not a pass.
    wxString Problems() const;

    // Shown under the list when the run goes on to a battery phase.
    static wxString UnplugNotice();
    // Shown until the first summary.
    static wxString InProgressText() { return "Verification in progress..."; }

private:
    bool Has(int status) const;
    bool InternetOk() const;

    std::vector<VerifyConfigItem> items_;
    bool continueOnErrors_ = false;
};
