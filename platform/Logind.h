#pragma once
// logind, the login manager, reached over the system bus (which
// DBUS_SYSTEM_BUS_ADDRESS moves, as for every bus client): its power methods,
// asked without interacting with the user, and its suspend announcements.
//
// A suspend is announced to a program in time to act on it only while the
// program holds a delay lock on "sleep": logind then waits for the lock to be
// released (or for its own delay limit, 5 s by default) before the machine
// sleeps. The watch holds such a lock for as long as it lives, hands each
// announcement to its callback and only then releases the lock; it takes a
// new one when the machine has woken. When its connection to the system bus
// closes (the bus restarted), it says so in the log and connects again, with
// a fresh lock.

#include "platform/Platform.h"

#include <functional>
#include <memory>

namespace platform::logind {

// PowerOff, Reboot or Suspend of logind's manager; false when the bus or
// logind cannot be reached or refused (logged with logind's answer, which
// `why` receives).
bool PowerOff(wxString& why);
bool Reboot(wxString& why);
bool Suspend();

// CanPowerOff or CanReboot of logind's manager: true only for "yes", the one
// answer under which the request, made without asking the user, goes ahead.
// Otherwise `why` names the answer or why there is none.
bool CanPowerOff(wxString& why);
bool CanReboot(wxString& why);

// Hears logind's PrepareForSleep signals (only logind's own) and calls
// `onSuspend` on a thread of the watch's own, so that it can act within
// logind's limit whatever the GUI thread is doing, for each announced suspend
// while the delay lock is still held. Null when the system bus cannot be reached (logged); a
// lock that logind refuses is logged and the announcements are still heard.
std::unique_ptr<SuspendWatch> WatchSuspend(std::function<void()> onSuspend);

}  // namespace platform::logind
