/*
 * Keeps the verification rows as a list keyed by exact title, and derives from them the problems
 * text, the summary line and whether Continue is allowed. SetItem and RemoveItem return the row's
 * position so that a list view can keep its rows in the same order. SetItem updates a matching row
 * instead of adding another, so titles stay unique. CanContinue and SummaryText both rest on Has
 * and InternetOk.
 */
#include "controller/VerifyChecklist.h"

#include "core/UiText.h"

#include <algorithm>

const char* const VerifyChecklist::kInternetRow = "Internet Connection";

int VerifyChecklist::SetItem(const wxString& title, int status, const wxString& description)
{
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const VerifyConfigItem& item) { return item.title == title; });
    if (found != items_.end()) {
        found->status = status;
        found->description = description;
        return static_cast<int>(found - items_.begin());
    }
    // A new title goes at the end, so its index is the old size.
    items_.push_back({status, title, description});
    return static_cast<int>(items_.size()) - 1;
}

int VerifyChecklist::RemoveItem(const wxString& title)
{
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const VerifyConfigItem& item) { return item.title == title; });
    if (found == items_.end())
        return -1;
    // The index is taken before the erase, which invalidates `found`.
    const int index = static_cast<int>(found - items_.begin());
    items_.erase(found);
    return index;
}

wxString VerifyChecklist::Problems() const
{
    wxString lines;
    for (const VerifyConfigItem& item : items_) {
        // Only Warning and Fail rows are listed; Pass and None rows are left out. The lines are
        // joined by newlines, with none after the last.
        if (item.status == VerifyStatus::Warning || item.status == VerifyStatus::Fail)
            lines << (lines.empty() ? "" : "\n") << item.title << ": " << item.description;
    }
    return lines;
}

bool VerifyChecklist::Has(int status) const
{
    return std::any_of(items_.begin(), items_.end(),
                       [&](const VerifyConfigItem& item) { return item.status == status; });
}

bool VerifyChecklist::InternetOk() const
{
    return std::none_of(items_.begin(), items_.end(), [](const VerifyConfigItem& item) {
        // A Warning on the internet row counts as a Fail here, so it blocks the run even after
        // AllowContinueOnErrors.
        return item.title == kInternetRow &&
               (item.status == VerifyStatus::Warning || item.status == VerifyStatus::Fail);
    });
}

bool VerifyChecklist::CanContinue() const
{
    // Warnings alone never block, except on the internet row; a single Fail row blocks unless
    // continueOnErrors_ is set.
    return InternetOk() && (!Has(VerifyStatus::Fail) || continueOnErrors_);
}

wxString VerifyChecklist::SummaryText() const
{
    const bool fail = Has(VerifyStatus::Fail);
    const bool warning = Has(VerifyStatus::Warning);
    if (!fail && !warning) {
        return TextInUiLanguage("Your system is ready for testing.\n\rClick “Continue” to proceed.",
                                "Ihr System ist bereit für die Prüfung.\n\rklicken “fortsetzen” fortfahren.",
                                "Your system is ready for testing.\n\rClick “继续” to proceed.");
    }
    // A Warning on the internet row falls through to the errors text, as in CanContinue. A Fail
    // row also gives the errors text, even when AllowContinueOnErrors lets the run go on.
    if (!fail && InternetOk()) {
        return TextInUiLanguage(
            "There are warnings that you may wish to resolve before starting the test.\n\rClick “Continue” to "
            "ignore the warnings and proceed.",
            "Es gibt Warnungen, möchten Sie vielleicht vor dem Test zu lösen.\n\rKlicken Sie auf “Weiter”, um die "
            "Warnungen zu ignorieren und fortzufahren.",
            "测试开始之前有些警告可能需要处理 \n\r单击 ”Continue” (继续) 可忽略警告及继续进行测试");
    }
    return TextInUiLanguage("There are errors that must be resolved before starting the test.",
                            "Es gibt Fehler, die vor Beginn des Tests gelöst werden müssen.",
                            "有错误必须在开始测试之前排除");
}

wxString VerifyChecklist::UnplugNotice()
{
    return TextInUiLanguage(
        "You will be asked to unplug the system later, after test initialization is complete.",
        "Sie werden aufgefordert, das System später ziehen,\nnach dem Test die Initialisierung abgeschlossen ist.",
        "稍后测试初始化完成后，会要求对系统断电");
}
