#include "controller/ConnectionWatch.h"

#include "core/UiText.h"

bool ConnectionWatch::Poll(const wxDateTime& now)
{
    const bool begins = Overdue();
    awaited_ = true;
    requestedAt_ = now;
    return begins;
}

bool ConnectionWatch::Overdue()
{
    if (!awaited_ || lostSince_.IsValid())
        return false;
    // The link went down at some time after the harness was last heard.
    lostSince_ = lastHeard_.IsValid() ? lastHeard_ : requestedAt_;
    return true;
}

wxTimeSpan ConnectionWatch::Heard(const wxDateTime& now)
{
    wxTimeSpan span(0);
    if (lostSince_.IsValid())
        span = now - lostSince_;
    lostSince_ = wxDateTime();
    lastHeard_ = now;
    return span;
}

wxString ConnectionWatch::Describe(const wxTimeSpan& span)
{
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
