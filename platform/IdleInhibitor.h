#pragma once
// Keeping a Linux machine and its display awake for as long as an object
// lives. Plain C++ and GIO, so that the helper programs of the installation
// (HoldBright) take the same inhibitors as the harness.
//
// logind's inhibitor locks stop what logind itself does (its idle action,
// the lid switch); desktops keep their own idle handling (dimming, blanking,
// the screen lock, their idle sleep) and honour only inhibits asked of the
// session: org.freedesktop.ScreenSaver where the desktop offers it, and the
// session manager's inhibit of idling on GNOME and the desktops built on it.
// Those end when the asking connection closes, so each object keeps its own.

#include "platform/BusConnection.h"

#include <string>
#include <vector>

namespace platform {

// One of logind's inhibitor locks in block mode ("idle",
// "handle-lid-switch"), held until the object goes.
class LogindLock {
public:
    LogindLock(const char* what, const std::string& who, const std::string& why);
    ~LogindLock();
    LogindLock(const LogindLock&) = delete;
    LogindLock& operator=(const LogindLock&) = delete;

    bool IsHeld() const { return fd_ >= 0; }
    // Why the lock is not held.
    const std::string& Problem() const { return problem_; }

private:
    int fd_ = -1;
    std::string problem_;
};

class IdleInhibitor {
public:
    IdleInhibitor(const std::string& who, const std::string& why);
    ~IdleInhibitor();
    IdleInhibitor(const IdleInhibitor&) = delete;
    IdleInhibitor& operator=(const IdleInhibitor&) = delete;

    // A desktop service that takes inhibits (IdleInhibitor.cpp).
    struct SessionService;

    // What is held, for a log line ("logind idle lock + session screen saver
    // inhibit"); empty when nothing could be taken.
    std::string Held() const;
    // One line for each inhibitor that is there but could not be taken.
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    struct SessionInhibit {
        const SessionService* service;
        guint32 cookie;
    };
    void InhibitSession(const std::string& who, const std::string& why);

    LogindLock idle_;
    bus::Connection session_;
    std::vector<SessionInhibit> taken_;
    std::vector<std::string> problems_;
};

}  // namespace platform
