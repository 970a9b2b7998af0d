#pragma once
// logind, the login manager, reached over the system bus (which
// DBUS_SYSTEM_BUS_ADDRESS moves, as for every bus client): its power methods,
// asked without interacting with the user, and its suspend announcements.
//
// A suspend is announced to a program in time to act on it only while the
// program holds a delay lock on "sleep": logind then waits for the lock to be
// released (or for its own delay limit) before the machine sleeps. The watch
// holds such a lock for as long as it lives, hands each announcement to its
// callback and only then releases the lock; it takes a new one when the
// machine has woken.

#include "platform/Platform.h"

#include <functional>
#include <memory>

namespace platform::logind {

// PowerOff, Reboot or Suspend of logind's manager; false when the bus or
// logind cannot be reached or refused (logged with logind's answer).
bool PowerOff();
bool Reboot();
bool Suspend();

// Hears logind's PrepareForSleep signals (only logind's own) and calls
// `onSuspend` on the GUI thread for each announced suspend while the delay
// lock is still held. Null when the system bus cannot be reached (logged); a
// lock that logind refuses is logged and the announcements are still heard.
std::unique_ptr<SuspendWatch> WatchSuspend(std::function<void()> onSuspend);

}  // namespace platform::logind
