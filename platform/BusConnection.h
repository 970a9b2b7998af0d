#pragma once
// A connection of its own to the system or the session message bus (which
// DBUS_SYSTEM_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS move, as for every bus
// client). The shared connection of GLib ends the process when the bus goes
// away; this one only stops answering. Plain C++ and GIO, so that the helper
// programs of the installation can use it too.

#include <gio/gio.h>

#include <memory>
#include <string>

namespace platform::bus {

struct VariantFree {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantFree>;

class Connection {
public:
    explicit Connection(GBusType type);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool IsOpen() const { return connection_ != nullptr; }
    // For signal filters and the closed check; null without a connection.
    GDBusConnection* Raw() const { return connection_; }
    // Why there is no connection.
    const std::string& Problem() const { return problem_; }

    // True when a program owns `name` on this bus now.
    bool HasOwner(const char* name) const;

    // Calls a method without starting its service (the arguments are
    // consumed); null on failure, with the peer's words in `error` and, for
    // an error the peer sent, its D-Bus name in `errorName`. A reply with
    // file descriptors hands them over in `fds`.
    Variant Call(const char* destination, const char* path, const char* interface, const char* method,
                 GVariant* arguments, std::string& error, GUnixFDList** fds = nullptr,
                 std::string* errorName = nullptr) const;

private:
    GDBusConnection* connection_ = nullptr;
    std::string problem_;
};

}  // namespace platform::bus
