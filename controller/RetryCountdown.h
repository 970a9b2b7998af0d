#pragma once
// The countdown of the retry prompt, without a window: the text it shows and
// when it runs out. With step 1 and N seconds the text counts N, N-1, ..., 0
// and the countdown runs out one step after 0.

#include <wx/string.h>

class RetryCountdown {
public:
    RetryCountdown(const wxString& message, int seconds, int step);

    // "<message>\n\nAutomatic retry in <n> second(s)".
    wxString Text() const;
    // One step has passed; false once the countdown has run out.
    bool Tick();
    int GetRemaining() const { return remaining_; }
    int GetStepMs() const { return step_ * 1000; }

private:
    wxString message_;
    int remaining_;
    int step_;
};
