/*
 * Keeps the requested block state and, when blocking with a display, an X11 grab object. One mutex
 * guards both, so Block and IsBlocked may run on different threads.
 */
#include "platform/LinuxInputBlocker.h"

#include "platform/X11Session.h"

#include <wx/log.h>

namespace platform {

LinuxInputBlocker::LinuxInputBlocker(const wxString& display) : display_(display) {}

LinuxInputBlocker::~LinuxInputBlocker() = default;

void LinuxInputBlocker::Block(bool block)
{
    std::lock_guard<std::mutex> guard(lock_);
    blocked_ = block;
    if (!block) {
        grab_.reset();
        return;
    }
    // A repeated block keeps the existing grab; a failed grab leaves grab_ empty, so a later
    // Block(true) tries again.
    if (grab_)
        return;
    if (display_.empty()) {
        wxLogVerbose("LinuxInputBlocker::Block: input blocking is unavailable without an X display");
        return;
    }
    wxString error;
    grab_ = X11InputGrab::Start(display_, error);
    if (!grab_)
        wxLogVerbose("LinuxInputBlocker::Block: input blocking is unavailable: %s", error);
}

bool LinuxInputBlocker::IsBlocked() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return blocked_;
}

}  // namespace platform
