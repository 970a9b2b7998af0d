/*
 * Entering a phase this build lacks logs its name, fails the run with error 2011 and moves to the
 * error state.
 */
#include "controller/PendingStates.h"

#include <wx/log.h>

int UnavailableState::Enter()
{
    wxLogError("%s: %s is not available in this build; the run cannot go on", "UnavailableState::Enter", what_);
    Fail(2011);
    return StateKey::Error;
}
