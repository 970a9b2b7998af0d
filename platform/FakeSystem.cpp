/*
 * Records each title asked for, then succeeds only if windowTitles holds it exactly, case
 * included.
 */
#include "platform/FakeSystem.h"

namespace platform {

bool FakeSystem::ActivateWindow(const wxString& title)
{
    activated.Add(title);
    return windowTitles.Index(title, true) != wxNOT_FOUND;
}

}  // namespace platform
