#include "controller/ConnectionWatch.h"

bool ConnectionWatch::Poll(const wxDateTime& now)
{
    bool begins = false;
    if (awaited_ && !lostSince_.IsValid()) {
        // The link went down at some time after the harness was last heard.
        lostSince_ = lastHeard_.IsValid() ? lastHeard_ : requestedAt_;
        begins = true;
    }
    awaited_ = true;
    requestedAt_ = now;
    return begins;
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
