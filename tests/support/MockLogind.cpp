/*
 * Drives the mock bus scripts for tests. Each script runs in its own temporary folder, prints its
 * bus address as its first output line and writes one call log per service into that folder.
 * MockLogind and MockSession point the matching bus environment variable at their script while
 * they live; their destructors drop the variable and then terminate the script. Queries and
 * changes go over a fresh GDBus connection opened for each call.
 */
#include "tests/support/MockLogind.h"

#include "tests/support/EventLoop.h"
#include "tests/support/FirstLine.h"

#include <gio/gio.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::vector<std::string> LoggedCalls(const wxString& log)
{
    std::vector<std::string> calls;
    std::ifstream in(log.utf8_string());
    std::string line;
    while (std::getline(in, line)) {
        // A line with no space has no method part and is skipped; so is one whose text after the
        // first space starts with "emit ", a logged signal. For example, `<time> StartUnit
        // "poweroff.target" "replace-irreversibly"` becomes `StartUnit poweroff.target
        // replace-irreversibly`.
        const size_t blank = line.find(' ');
        if (blank == std::string::npos || line.compare(blank + 1, 5, "emit ") == 0)
            continue;
        std::string call = line.substr(blank + 1);
        call.erase(std::remove(call.begin(), call.end(), '"'), call.end());
        calls.push_back(call);
    }
    return calls;
}

namespace {

GDBusConnection* Connect(const std::string& address)
{
    // Authenticates as a client and registers on the bus, so the connection gets a unique name.
    // The result is null on failure, and the error is discarded.
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

void Disconnect(GDBusConnection* bus)
{
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
}

GVariant* Call(GDBusConnection* bus, const char* destination, const char* path, const char* interface,
               const char* method, GVariant* arguments)
{
    // A synchronous call bounded by the hang bound; a failure gives null with its error discarded.
    return g_dbus_connection_call_sync(bus, destination, path, interface, method, arguments, nullptr,
                                       G_DBUS_CALL_FLAGS_NONE, kHangBoundMs, nullptr, nullptr);
}

// Calls a method of the mock logind on the test's bus; null when it failed.
GVariant* CallMock(const std::string& address, const char* interface, const char* method, GVariant* arguments)
{
    GDBusConnection* bus = Connect(address);
    if (!bus) {
        // A g_variant_new value is floating until a call consumes it; when no call is made,
        // sinking and unreferencing it here releases it.
        g_variant_unref(g_variant_ref_sink(arguments));
        return nullptr;
    }
    GVariant* reply = Call(bus, "org.freedesktop.login1", "/org/freedesktop/login1", interface, method, arguments);
    Disconnect(bus);
    return reply;
}

}  // namespace

namespace {

// Starts a mock bus script; its address without the bus's guid (a bus started
// again in the same folder keeps its address, not its guid), or the empty text
// when it cannot run here.
std::string StartBus(const char* script, const TempFolder& folder, pid_t& pid,
                     const std::vector<std::string>& services = {})
{
    std::vector<std::string> command{script, folder.Path().utf8_string()};
    command.insert(command.end(), services.begin(), services.end());
    std::string address;
    pid = SpawnForFirstLine(command, address);
    // "unix:path=/x/bus,guid=abc" becomes "unix:path=/x/bus". Without ",guid=", find gives npos
    // and the whole text is kept; an empty first line gives an empty address.
    return address.substr(0, address.find(",guid="));
}

void StopBus(pid_t& pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Waiting after SIGTERM collects the script. Resetting pid to 0 makes a second stop, as
        // Restart followed by the destructor does, do nothing.
        waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

}  // namespace

MockLogind::MockLogind()
{
    address_ = Spawn();
    if (!address_.empty())
        env_ = std::make_unique<ScopedEnv>("DBUS_SYSTEM_BUS_ADDRESS", wxString::FromUTF8(address_));
}

MockLogind::~MockLogind()
{
    env_.reset();
    Stop();
}

std::string MockLogind::Spawn()
{
    return StartBus(TW_SOURCE_DIR "/tests/support/mock-logind", folder_, pid_);
}

void MockLogind::Stop()
{
    StopBus(pid_);
}

bool MockLogind::Restart()
{
    Stop();
    // The variable set in the constructor is left as it is, so Restart only succeeds when the new
    // bus reports the same address once its guid is cut off.
    return Spawn() == address_;
}

MockSession::MockSession(const std::vector<std::string>& services)
{
    address_ = StartBus(TW_SOURCE_DIR "/tests/support/mock-session", folder_, pid_, services);
    if (!address_.empty())
        env_ = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", wxString::FromUTF8(address_));
}

MockSession::~MockSession()
{
    env_.reset();
    StopBus(pid_);
}

std::vector<std::string> MockSession::ScreenSaverCalls() const
{
    return LoggedCalls(folder_.File("screensaver.log"));
}

std::vector<std::string> MockSession::SessionManagerCalls() const
{
    return LoggedCalls(folder_.File("sessionmanager.log"));
}

std::vector<std::string> MockLogind::LogindCalls() const
{
    return LoggedCalls(folder_.File("logind.log"));
}

std::vector<std::string> MockLogind::SystemdCalls() const
{
    return LoggedCalls(folder_.File("systemd.log"));
}

std::vector<std::string> MockLogind::Locks() const
{
    std::vector<std::string> locks;
    GVariant* reply =
        CallMock(address_, "org.freedesktop.login1.Manager", "ListInhibitors", g_variant_new("()"));
    if (!reply)
        return locks;
    GVariantIter* iter = nullptr;
    // Each inhibitor is (what, who, why, mode, uid, pid); only what and mode are kept, as "sleep
    // delay" for example. The &s strings point into the reply, so they are copied before the reply
    // is released.
    g_variant_get(reply, "(a(ssssuu))", &iter);
    const gchar *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
    guint32 uid = 0, pid = 0;
    while (g_variant_iter_next(iter, "(&s&s&s&suu)", &what, &who, &why, &mode, &uid, &pid))
        locks.push_back(std::string(what) + " " + mode);
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return locks;
}

void MockLogind::AnnounceSleep(bool starting) const
{
    // The mock's EmitSignal takes the interface, signal name, signature and an array of variants,
    // here one boolean. The signal goes out from the mock's own connection, which holds logind's
    // name.
    GVariant* reply = CallMock(address_, "org.freedesktop.DBus.Mock", "EmitSignal",
                               g_variant_new_parsed("('org.freedesktop.login1.Manager', 'PrepareForSleep', 'b', "
                                                    "[<%b>])",
                                                    gboolean(starting)));
    if (reply)
        g_variant_unref(reply);
}

bool MockLogind::ForgeSleepAnnouncement() const
{
    GDBusConnection* bus = Connect(address_);
    if (!bus)
        return false;
    bool sent = false;
    GVariant* names = Call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                           g_variant_new("()"));
    GVariantIter* iter = nullptr;
    if (names)
        g_variant_get(names, "(as)", &iter);
    const gchar* name = nullptr;
    while (iter && g_variant_iter_next(iter, "&s", &name)) {
        // Only unique names (those starting with ':') are addressed, and the test's own connection
        // is skipped. Each gets a signal addressed straight to it from the test's connection, not
        // from logind's name.
        if (name[0] != ':' || g_strcmp0(name, g_dbus_connection_get_unique_name(bus)) == 0)
            continue;
        sent |= g_dbus_connection_emit_signal(bus, name, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                              "PrepareForSleep", g_variant_new("(b)", TRUE), nullptr) != FALSE;
    }
    if (iter)
        g_variant_iter_free(iter);
    if (names)
        g_variant_unref(names);
    // Flushing before the connection closes makes sure the queued signals are written out.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    Disconnect(bus);
    return sent;
}

void MockLogind::Refuse(const std::string& method, const std::string& errorName) const
{
    // The replacement takes one boolean (signature "b"), returns nothing, and raises a D-Bus
    // exception carrying the given error name.
    Replace(method, "b", "", "raise dbus.exceptions.DBusException('refused by the test', name='" + errorName + "')");
}

void MockLogind::Answer(const std::string& method, const std::string& text) const
{
    // The replacement takes no arguments and returns a string; Answer("CanReboot", "yes") makes
    // CanReboot return 'yes'.
    Replace(method, "", "s", "ret = '" + text + "'");
}

void MockLogind::Replace(const std::string& method, const std::string& in, const std::string& out,
                         const std::string& code) const
{
    // The mock's AddMethod takes the interface, the method name, the input and output signatures
    // and the Python body to run, and puts that method on the manager interface.
    GVariant* reply = CallMock(address_, "org.freedesktop.DBus.Mock", "AddMethod",
                               g_variant_new("(sssss)", "org.freedesktop.login1.Manager", method.c_str(), in.c_str(),
                                             out.c_str(), code.c_str()));
    if (reply)
        g_variant_unref(reply);
}

}  // namespace testsupport
