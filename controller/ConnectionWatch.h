#pragma once
// Watches the link to a remote harness through the battery polling. A link
// that goes down leaves the socket open and silent, so the loss is seen as
// silence: an answer is awaited and nothing at all has come from the harness
// for longer than the silence limit. A slow answer (one request still
// unanswered as the polling asks again) is no loss. The loss began when the
// harness was last heard from, and it ends with the next message from the
// harness, which gives its length.

#include <wx/datetime.h>

class ConnectionWatch {
public:
    // The polling, every `interval`, asks again at `now`: true when this
    // begins a loss.
    bool Poll(const wxDateTime& now, const wxTimeSpan& interval);
    // Whether the silence has passed the limit at `now` without a new
    // request (the wait for an answer ran out): true when this begins a loss.
    bool Silent(const wxDateTime& now, const wxTimeSpan& interval);
    void BatteryAnswered() { awaited_ = false; }
    // A message of the harness arrived at `now`: the length of the loss it
    // ends, zero when none was under way.
    wxTimeSpan Heard(const wxDateTime& now);
    bool IsLost() const { return lostSince_.IsValid(); }
    const wxDateTime& GetLostSince() const { return lostSince_; }

    // How long the harness may be silent, with an answer awaited, before the
    // link counts as lost: three poll intervals, and never under 30 s, so
    // that a busy harness or a slow network is not taken for a lost link.
    static wxTimeSpan SilenceLimit(const wxTimeSpan& interval);

    // "2 min 17 s", or "17 s" under a minute.
    static wxString Describe(const wxTimeSpan& span);
    // The heads-up display's lines, in the user-interface language, as a
    // loss begins and as it ends.
    static wxString LostText(const wxDateTime& since);
    static wxString BackText(const wxTimeSpan& span);

private:
    wxDateTime lastHeard_;
    wxDateTime awaitedSince_;  // the oldest request still unanswered
    wxDateTime lostSince_;
    bool awaited_ = false;
};
