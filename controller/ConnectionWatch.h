#pragma once
// Watches the link to a remote harness through the battery polling. A link
// that goes down leaves the socket open and silent, so the loss is seen
// when a battery request is still unanswered as the polling asks again; it
// began when the harness was last heard from, and it ends with the next
// message from the harness, which gives its length.

#include <wx/datetime.h>

class ConnectionWatch {
public:
    // The polling asks again at `now`: true when this begins a loss (the
    // request before is still unanswered).
    bool Poll(const wxDateTime& now);
    // The harness, which answers a battery request at once, has let the last
    // one wait too long: true when this begins a loss.
    bool Overdue();
    void BatteryAnswered() { awaited_ = false; }
    // A message of the harness arrived at `now`: the length of the loss it
    // ends, zero when none was under way.
    wxTimeSpan Heard(const wxDateTime& now);
    bool IsLost() const { return lostSince_.IsValid(); }
    const wxDateTime& GetLostSince() const { return lostSince_; }

    // "2 min 17 s", or "17 s" under a minute.
    static wxString Describe(const wxTimeSpan& span);
    // The heads-up display's lines, in the user-interface language, as a
    // loss begins and as it ends.
    static wxString LostText(const wxDateTime& since);
    static wxString BackText(const wxTimeSpan& span);

private:
    wxDateTime lastHeard_;
    wxDateTime requestedAt_;
    wxDateTime lostSince_;
    bool awaited_ = false;
};
