/*
 * Keeps the retry prompt's message and remaining seconds; Text formats them with a singular or
 * plural unit, and Tick subtracts one step.
 */
#include "controller/RetryCountdown.h"

RetryCountdown::RetryCountdown(const wxString& message, int seconds, int step)
    : message_(message), remaining_(seconds), step_(step)
{
}

wxString RetryCountdown::Text() const
{
    return wxString::Format("%s\n\nAutomatic retry in %d second%s", message_, remaining_,
                            remaining_ == 1 ? "" : "s");
}

bool RetryCountdown::Tick()
{
    remaining_ -= step_;
    return remaining_ >= 0;
}
