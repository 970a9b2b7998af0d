#include "platform/Logind.h"

#include <wx/event.h>
#include <wx/log.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <mutex>
#include <set>
#include <string>

#include <unistd.h>

namespace platform::logind {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kBusInterface = "org.freedesktop.DBus";
// logind's answer while a shutdown or a sleep is already under way.
constexpr const char* kOperationInProgress = "org.freedesktop.login1.OperationInProgress";

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

struct VariantFree {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantFree>;

// The D-Bus name of a remote error, empty for a local one.
std::string RemoteErrorName(GError* error)
{
    gchar* name = g_dbus_error_get_remote_error(error);
    std::string text = name ? name : "";
    g_free(name);
    return text;
}

// A connection of its own to the system bus: the shared one of GLib ends the
// process when the bus goes away.
class SystemBus {
public:
    SystemBus()
    {
        GError* raw = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &raw);
        if (address)
            connection_ = g_dbus_connection_new_for_address_sync(
                address,
                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &raw);
        g_free(address);
        Error error(raw);
        if (!connection_)
            problem_ = wxString::Format("cannot reach the system bus: %s", error ? error->message : "");
    }
    ~SystemBus()
    {
        if (connection_) {
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
    }
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    GDBusConnection* Connection() const { return connection_; }
    // Why there is no connection.
    const wxString& Problem() const { return problem_; }

    // Calls a method (the arguments are consumed); null on failure, with the
    // error left in `error`.
    Variant Call(const char* destination, const char* path, const char* interface, const char* method,
                 GVariant* arguments, Error& error, GUnixFDList** fds = nullptr) const
    {
        GError* raw = nullptr;
        GVariant* reply = nullptr;
        if (!connection_) {
            g_variant_unref(g_variant_ref_sink(arguments));
            error.reset(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, problem_.utf8_str()));
            return nullptr;
        }
        reply = g_dbus_connection_call_with_unix_fd_list_sync(connection_, destination, path, interface, method,
                                                              arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                                                              nullptr, fds, nullptr, &raw);
        error.reset(raw);
        return Variant(reply);
    }

private:
    GDBusConnection* connection_ = nullptr;
    wxString problem_;
};

// Asks logind's manager for a power transition without asking the user; the
// error's D-Bus name goes to `refusal`.
bool CallPowerMethod(const char* method, std::string* refusal = nullptr)
{
    SystemBus bus;
    Error error;
    if (bus.Call(kLogind, kManagerPath, kManager, method, g_variant_new("(b)", FALSE), error))
        return true;
    if (refusal)
        *refusal = RemoteErrorName(error.get());
    wxLogError("%s: %s refused: %s", "logind", method, error ? error->message : "");
    return false;
}

class Watch;

// The live watches, all on the GUI thread.
std::set<Watch*>& Watches()
{
    static std::set<Watch*> watches;
    return watches;
}

// What the bus thread shares with a watch: the watch, until it goes.
struct Relay {
    std::mutex mutex;
    Watch* watch = nullptr;
};

class Watch : public SuspendWatch, public wxEvtHandler {
public:
    explicit Watch(std::function<void()> onSuspend) : onSuspend_(std::move(onSuspend)) {}

    ~Watch() override
    {
        Watches().erase(this);
        {
            std::lock_guard<std::mutex> guard(relay_->mutex);
            relay_->watch = nullptr;
        }
        if (filter_ && bus_.Connection())
            g_dbus_connection_remove_filter(bus_.Connection(), filter_);
        ReleaseLock();
    }

    bool Start()
    {
        if (!bus_.Connection()) {
            wxLogWarning("%s: %s", "logind", bus_.Problem());
            return false;
        }
        relay_->watch = this;
        filter_ = g_dbus_connection_add_filter(bus_.Connection(), &Watch::Filter,
                                               new std::shared_ptr<Relay>(relay_), &Watch::FreeRelay);
        const std::string rule = std::string("type='signal',sender='") + kLogind + "',path='" + kManagerPath +
                                 "',interface='" + kManager + "',member='PrepareForSleep'";
        Error error;
        if (!bus_.Call(kBusInterface, "/org/freedesktop/DBus", kBusInterface, "AddMatch",
                       g_variant_new("(s)", rule.c_str()), error)) {
            wxLogWarning("%s: cannot hear suspend announcements: %s", "logind", error ? error->message : "");
            return false;
        }
        Watches().insert(this);
        TakeLock();
        return true;
    }

    // The machine sleeps at this program's own request: that needs no delay,
    // and its announcement is no event for the callback. False: the request
    // failed after all.
    void ExpectOwnSuspend(bool expect)
    {
        ownSuspend_ = expect;
        if (expect)
            ReleaseLock();
        else
            TakeLock();
    }

private:
    // On the bus thread: passes logind's signal to the GUI thread. Unicast
    // signals reach the filter too, so the GUI thread checks the sender.
    static GDBusMessage* Filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data)
    {
        if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_SIGNAL ||
            g_strcmp0(g_dbus_message_get_interface(message), kManager) != 0 ||
            g_strcmp0(g_dbus_message_get_member(message), "PrepareForSleep") != 0)
            return message;
        GVariant* body = g_dbus_message_get_body(message);
        if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(b)")))
            return message;
        gboolean starting = FALSE;
        g_variant_get(body, "(b)", &starting);
        const std::string sender = g_dbus_message_get_sender(message) ? g_dbus_message_get_sender(message) : "";
        Relay& relay = **static_cast<std::shared_ptr<Relay>*>(data);
        std::lock_guard<std::mutex> guard(relay.mutex);
        if (Watch* watch = relay.watch)
            watch->CallAfter([watch, sender, starting] { watch->Announced(sender, starting); });
        return message;
    }

    static void FreeRelay(gpointer data) { delete static_cast<std::shared_ptr<Relay>*>(data); }

    bool FromLogind(const std::string& sender) const
    {
        Error error;
        Variant owner = bus_.Call(kBusInterface, "/org/freedesktop/DBus", kBusInterface, "GetNameOwner",
                                  g_variant_new("(s)", kLogind), error);
        const gchar* name = nullptr;
        if (owner)
            g_variant_get(owner.get(), "(&s)", &name);
        return name && sender == name;
    }

    void Announced(const std::string& sender, bool starting)
    {
        if (!FromLogind(sender)) {
            wxLogWarning("%s: a sleep announcement from '%s', not from logind, is ignored", "logind", sender);
            return;
        }
        if (!starting) {
            TakeLock();
            return;
        }
        if (ownSuspend_)
            ownSuspend_ = false;
        else
            onSuspend_();
        ReleaseLock();
    }

    void TakeLock()
    {
        if (lock_ >= 0)
            return;
        Error error;
        GUnixFDList* fds = nullptr;
        Variant reply = bus_.Call(kLogind, kManagerPath, kManager, "Inhibit",
                                  g_variant_new("(ssss)", "sleep", "Tidewell 2014",
                                                "A battery run powers the notebook off instead of letting it sleep",
                                                "delay"),
                                  error, &fds);
        gint32 index = -1;
        if (reply)
            g_variant_get(reply.get(), "(h)", &index);
        GError* raw = nullptr;
        if (fds && index >= 0)
            lock_ = g_unix_fd_list_get(fds, index, &raw);
        if (fds)
            g_object_unref(fds);
        if (raw)
            error.reset(raw);
        if (lock_ < 0)
            wxLogWarning("%s: no delay lock on sleep, a suspend may come before the run can act: %s", "logind",
                         error ? error->message : "no descriptor");
    }

    void ReleaseLock()
    {
        if (lock_ >= 0)
            ::close(lock_);
        lock_ = -1;
    }

    std::function<void()> onSuspend_;
    SystemBus bus_;
    std::shared_ptr<Relay> relay_ = std::make_shared<Relay>();
    guint filter_ = 0;
    int lock_ = -1;
    bool ownSuspend_ = false;
};

}  // namespace

bool PowerOff()
{
    std::string refusal;
    if (CallPowerMethod("PowerOff", &refusal))
        return true;
    if (refusal != kOperationInProgress)
        return false;
    // A suspend that logind holds back for the delay lock blocks every other
    // power method; an irreversible power-off job goes ahead of it, and the
    // suspend that follows cannot replace it.
    SystemBus bus;
    Error error;
    if (bus.Call("org.freedesktop.systemd1", "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                 "StartUnit", g_variant_new("(ss)", "poweroff.target", "replace-irreversibly"), error))
        return true;
    wxLogError("%s: cannot start poweroff.target: %s", "logind", error ? error->message : "");
    return false;
}

bool Reboot()
{
    return CallPowerMethod("Reboot");
}

bool Suspend()
{
    for (Watch* watch : Watches())
        watch->ExpectOwnSuspend(true);
    if (CallPowerMethod("Suspend"))
        return true;
    for (Watch* watch : Watches())
        watch->ExpectOwnSuspend(false);
    return false;
}

std::unique_ptr<SuspendWatch> WatchSuspend(std::function<void()> onSuspend)
{
    auto watch = std::make_unique<Watch>(std::move(onSuspend));
    if (!watch->Start()) {
        wxLogWarning("%s: suspend announcements are not watched", "LinuxPower::WatchSuspend");
        return nullptr;
    }
    return watch;
}

}  // namespace platform::logind
