#include "platform/BusConnection.h"

#include <gio/gunixfdlist.h>

namespace platform::bus {

namespace {

// A call that does not answer within this time counts as failed: a bus that
// hangs must not hang the caller.
constexpr int kCallTimeoutMs = 25000;

// The error's words without the D-Bus prefix of a remote one, whose name
// goes to `name`; the error is freed.
std::string Take(GError* error, std::string* name = nullptr)
{
    if (!error)
        return "unknown error";
    gchar* remote = g_dbus_error_get_remote_error(error);
    if (name)
        *name = remote ? remote : "";
    g_free(remote);
    g_dbus_error_strip_remote_error(error);
    std::string text = error->message;
    g_error_free(error);
    return text;
}

}  // namespace

Connection::Connection(GBusType type)
{
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(type, nullptr, &error);
    if (address)
        connection_ = g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    g_free(address);
    if (!connection_)
        problem_ = std::string("cannot reach the ") + (type == G_BUS_TYPE_SYSTEM ? "system" : "session") +
                   " bus: " + Take(error);
}

Connection::~Connection()
{
    if (connection_) {
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
}

bool Connection::HasOwner(const char* name) const
{
    std::string error;
    Variant reply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         g_variant_new("(s)", name), error);
    gboolean owned = FALSE;
    if (reply && g_variant_is_of_type(reply.get(), G_VARIANT_TYPE("(b)")))
        g_variant_get(reply.get(), "(b)", &owned);
    return owned != FALSE;
}

Variant Connection::Call(const char* destination, const char* path, const char* interface, const char* method,
                         GVariant* arguments, std::string& error, GUnixFDList** fds, std::string* errorName) const
{
    if (!connection_) {
        g_variant_unref(g_variant_ref_sink(arguments));
        error = problem_;
        return nullptr;
    }
    GError* raw = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        connection_, destination, path, interface, method, arguments, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
        kCallTimeoutMs, nullptr, fds, nullptr, &raw);
    if (!reply)
        error = Take(raw, errorName);
    return Variant(reply);
}

}  // namespace platform::bus
