#pragma once
// logind on a system bus of the test's own (tests/support/mock-logind): while
// the object lives DBUS_SYSTEM_BUS_ADDRESS leads there, so the programs'
// logind calls reach the mock, which records them, and the test can announce
// suspends as logind would. The machine's own bus is never touched.

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// The calls of a dbusmock log ("<time> <method> <args>") without their time
// and the quotes of their texts, as "<method> <args>"; signals are left out.
std::vector<std::string> LoggedCalls(const wxString& log);

class MockLogind {
public:
    // Starts the bus and the mock; Ready() is false when that is not possible here.
    MockLogind();
    ~MockLogind();
    MockLogind(const MockLogind&) = delete;
    MockLogind& operator=(const MockLogind&) = delete;

    bool Ready() const { return !address_.empty(); }
    // Ends the bus and the mocks and starts them again at the same address,
    // as a restart of the system's bus does; false when they did not start.
    bool Restart();
    const std::string& Address() const { return address_; }

    // The methods called so far on logind and on the service manager, in
    // order, as "<method> <arguments>" ("PowerOff False", "StartUnit
    // poweroff.target replace-irreversibly").
    std::vector<std::string> LogindCalls() const;
    std::vector<std::string> SystemdCalls() const;
    // The inhibitor locks held now, each as "<what> <mode>".
    std::vector<std::string> Locks() const;
    // PrepareForSleep(starting), sent as logind.
    void AnnounceSleep(bool starting) const;
    // PrepareForSleep(true) sent by the test itself, not by logind, straight
    // to every other client of the bus; false when nothing could be sent.
    bool ForgeSleepAnnouncement() const;
    // Makes a manager method answer with a D-Bus error of that name.
    void Refuse(const std::string& method, const std::string& errorName) const;
    // Makes a manager method without arguments (CanReboot...) answer that text.
    void Answer(const std::string& method, const std::string& text) const;

private:
    // Starts the bus and the mocks; the address without the bus's identity,
    // which a restart changes, or empty.
    std::string Spawn();
    void Stop();
    // Replaces a manager method by Python code of the mock.
    void Replace(const std::string& method, const std::string& in, const std::string& out,
                 const std::string& code) const;

    TempFolder folder_;
    pid_t pid_ = 0;
    std::string address_;
    std::unique_ptr<ScopedEnv> env_;
};

// A desktop session bus of the test's own (tests/support/mock-session) with
// org.freedesktop.ScreenSaver and GNOME's session manager on it, or only the
// services named ("screensaver", "sessionmanager"); while the object lives
// DBUS_SESSION_BUS_ADDRESS leads there.
class MockSession {
public:
    explicit MockSession(const std::vector<std::string>& services = {});
    ~MockSession();
    MockSession(const MockSession&) = delete;
    MockSession& operator=(const MockSession&) = delete;

    bool Ready() const { return !address_.empty(); }
    // The calls each service has had, in order ("Inhibit Tidewell 2014 ...").
    std::vector<std::string> ScreenSaverCalls() const;
    std::vector<std::string> SessionManagerCalls() const;

private:
    TempFolder folder_;
    pid_t pid_ = 0;
    std::string address_;
    std::unique_ptr<ScopedEnv> env_;
};

}  // namespace testsupport
