#include "tests/support/EventLoop.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/time.h>

namespace testsupport {

namespace {

// One loop object per test program; it becomes the active loop so that
// timers and posted events of wxWidgets are delivered through it. It is never
// destroyed: at process exit wxWidgets is already shut down, and destroying
// the loop then crashes.
wxEventLoopBase& ActiveLoop()
{
    static wxEventLoopBase* loop = nullptr;
    if (!wxEventLoopBase::GetActive()) {
        if (!loop)
            loop = wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop();
        wxEventLoopBase::SetActive(loop);
    }
    return *wxEventLoopBase::GetActive();
}

void DispatchOnce()
{
    wxEventLoopBase& loop = ActiveLoop();
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    loop.DispatchTimeout(5);
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const wxLongLong deadline = wxGetLocalTimeMillis() + timeoutMs;
    while (!done()) {
        if (wxGetLocalTimeMillis() >= deadline)
            return done();
        DispatchOnce();
    }
    return true;
}

void PumpFor(int ms)
{
    const wxLongLong deadline = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < deadline)
        DispatchOnce();
}

}  // namespace testsupport
