/*
 * Tracks three times, the last message heard, the oldest unanswered request and the start of a
 * loss, to turn silence on a remote link into a loss with a start and a length. Poll opens a wait
 * or checks it, and Heard closes a loss.
 */
#include "controller/ConnectionWatch.h"

#include "core/UiText.h"

bool ConnectionWatch::Poll(const wxDateTime& now, const wxTimeSpan& interval)
{
    // The first poll after an answer only starts the wait; later polls keep awaitedSince_ at that
    // oldest request.
    if (!awaited_) {
        awaited_ = true;
        awaitedSince_ = now;
        return false;
    }
    return Silent(now, interval);
}

bool ConnectionWatch::Silent(const wxDateTime& now, const wxTimeSpan& interval)
{
    // A loss under way is never begun twice.
    if (!awaited_ || lostSince_.IsValid())
        return false;
    // Silent since the harness was last heard, or since the request it has
    // not answered when it was heard before that request.
    const wxDateTime silentSince =
        lastHeard_.IsValid() && lastHeard_.IsLaterThan(awaitedSince_) ? lastHeard_ : awaitedSince_;
    // With a 10 s interval the limit is 30 s: heard last at 12:00:00 with a request pending, the
    // loss begins at 12:00:31, dated from 12:00:00.
    if (now - silentSince <= SilenceLimit(interval))
        return false;
    lostSince_ = silentSince;
    return true;
}

wxTimeSpan ConnectionWatch::Heard(const wxDateTime& now)
{
    wxTimeSpan span(0);
    if (lostSince_.IsValid())
        span = now - lostSince_;
    // awaited_ is left as it is: only a battery answer ends the wait.
    lostSince_ = wxDateTime();
    lastHeard_ = now;
    return span;
}

wxTimeSpan ConnectionWatch::SilenceLimit(const wxTimeSpan& interval)
{
    const wxTimeSpan polls = interval * 3;
    const wxTimeSpan least = wxTimeSpan::Seconds(30);
    return polls.IsLongerThan(least) ? polls : least;
}

wxString ConnectionWatch::Describe(const wxTimeSpan& span)
{
    // For example, 137 s becomes 2 min 17 s.
    const long long seconds = span.GetSeconds().GetValue();
    if (seconds < 60)
        return wxString::Format("%lld s", seconds);
    return wxString::Format("%lld min %lld s", seconds / 60, seconds % 60);
}

wxString ConnectionWatch::LostText(const wxDateTime& since)
{
    return wxString::Format(
        TextInUiLanguage("Link lost since %s", "Getrennt seit %s", "连接自 %s 起中断"),
        since.Format("%H:%M:%S"));
}

wxString ConnectionWatch::BackText(const wxTimeSpan& span)
{
    return wxString::Format(
        TextInUiLanguage("Link back after %s", "Verbunden nach %s", "连接已在 %s 后恢复"),
        Describe(span));
}
