#include "platform/Logind.h"

#include "platform/BusConnection.h"

#include <wx/log.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

namespace platform::logind {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kBusInterface = "org.freedesktop.DBus";
// logind's answer while a shutdown or a sleep is already under way.
constexpr const char* kOperationInProgress = "org.freedesktop.login1.OperationInProgress";

// Asks logind's manager for a power transition without asking the user; the
// error's D-Bus name goes to `refusal`, logind's words to `why`.
bool CallPowerMethod(const char* method, wxString& why, std::string* refusal = nullptr)
{
    bus::Connection bus(G_BUS_TYPE_SYSTEM);
    std::string error;
    if (bus.Call(kLogind, kManagerPath, kManager, method, g_variant_new("(b)", FALSE), error, nullptr, refusal))
        return true;
    wxLogError("%s: %s refused: %s", "logind", method, wxString::FromUTF8(error));
    why = wxString::Format("logind refused %s: %s", method, wxString::FromUTF8(error));
    return false;
}

// Asks one of logind's Can methods; true only for "yes".
bool AskCan(const char* method, wxString& why)
{
    bus::Connection bus(G_BUS_TYPE_SYSTEM);
    std::string error;
    bus::Variant reply = bus.Call(kLogind, kManagerPath, kManager, method, g_variant_new("()"), error);
    if (!reply) {
        why = wxString::Format("logind cannot be asked %s: %s", method, wxString::FromUTF8(error));
        return false;
    }
    const gchar* answer = nullptr;
    if (g_variant_is_of_type(reply.get(), G_VARIANT_TYPE("(s)")))
        g_variant_get(reply.get(), "(&s)", &answer);
    if (g_strcmp0(answer, "yes") == 0)
        return true;
    // "challenge" asks the user, whom an unattended run does not have.
    why = wxString::Format("logind answers \"%s\" to %s", answer ? answer : "", method);
    return false;
}

class Watch;

// The live watches, all on the GUI thread.
std::set<Watch*>& Watches()
{
    static std::set<Watch*> watches;
    return watches;
}

// What the bus's own thread shares with a watch's thread: the announcements
// heard, and whether the watch is going. The watch's thread sleeps in its own
// main context, which `Wake` ends.
struct Relay {
    Relay() : context(g_main_context_new()) {}
    ~Relay() { g_main_context_unref(context); }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    void Wake()
    {
        wake.notify_all();
        g_main_context_wakeup(context);
    }

    std::mutex mutex;
    std::condition_variable wake;  // for the pauses between attempts to connect again
    GMainContext* context;
    std::deque<std::pair<std::string, bool>> announcements;  // sender, starting
    bool stop = false;
};

// The watch works on a thread of its own: an announcement is acted on at
// once, within logind's delay limit, whatever the GUI thread is busy with;
// and a connection that closes (the system bus restarted) is noticed there
// and made again, with a fresh delay lock. Between the two the thread sleeps:
// a connection tells of its close in the main context it was made in, which
// is the watch's own, so nothing needs looking at on a timer (the run polls
// the battery for hours, and each look would wake the process).
class Watch : public SuspendWatch {
public:
    explicit Watch(std::function<void()> onSuspend) : onSuspend_(std::move(onSuspend)) {}

    ~Watch() override
    {
        Watches().erase(this);
        {
            std::lock_guard<std::mutex> guard(relay_->mutex);
            relay_->stop = true;
        }
        relay_->Wake();
        if (worker_.joinable())
            worker_.join();
        std::lock_guard<std::mutex> guard(busMutex_);
        Disconnect();
        // The close of the connection just ended, told in the watch's context.
        while (g_main_context_iteration(relay_->context, FALSE)) {
        }
    }

    bool Start()
    {
        {
            std::lock_guard<std::mutex> guard(busMutex_);
            if (!Connect()) {
                Disconnect();
                return false;
            }
        }
        Watches().insert(this);
        worker_ = std::thread([this] { Run(); });
        return true;
    }

    // The machine sleeps at this program's own request: that needs no delay,
    // and its announcement is no event for the callback. False: the request
    // failed after all.
    void ExpectOwnSuspend(bool expect)
    {
        ownSuspend_ = expect;
        std::lock_guard<std::mutex> guard(busMutex_);
        if (expect)
            ReleaseLock();
        else
            TakeLock();
    }

private:
    // Connecting again is tried this often, at most this many times: the bus
    // comes back within seconds when it restarts, and a watch that waits
    // longer would only hide that it watches nothing.
    static constexpr std::chrono::milliseconds kReconnectPause{1000};
    static constexpr int kReconnectTries = 120;

    // On the bus's own thread, which must never wait for the bus: passes
    // logind's signal to the watch's thread. Unicast signals reach the filter
    // too, so the watch's thread checks the sender.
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
        {
            std::lock_guard<std::mutex> guard(relay.mutex);
            relay.announcements.emplace_back(sender, starting != FALSE);
        }
        relay.Wake();
        return message;
    }

    static void FreeRelay(gpointer data) { delete static_cast<std::shared_ptr<Relay>*>(data); }

    // Under busMutex_: a connection of its own that hears PrepareForSleep,
    // with the delay lock taken; false when there is none (logged when
    // `report`: an attempt to connect again that fails is not worth a line).
    bool Connect(bool report = true)
    {
        // Made in the watch's context, so that its close wakes the watch.
        g_main_context_push_thread_default(relay_->context);
        bus_ = std::make_unique<bus::Connection>(G_BUS_TYPE_SYSTEM);
        g_main_context_pop_thread_default(relay_->context);
        if (!bus_->IsOpen()) {
            if (report)
                wxLogWarning("%s: %s", "logind", wxString::FromUTF8(bus_->Problem()));
            return false;
        }
        filter_ = g_dbus_connection_add_filter(bus_->Raw(), &Watch::Filter,
                                               new std::shared_ptr<Relay>(relay_), &Watch::FreeRelay);
        const std::string rule = std::string("type='signal',sender='") + kLogind + "',path='" + kManagerPath +
                                 "',interface='" + kManager + "',member='PrepareForSleep'";
        std::string error;
        if (!bus_->Call(kBusInterface, "/org/freedesktop/DBus", kBusInterface, "AddMatch",
                        g_variant_new("(s)", rule.c_str()), error)) {
            if (report)
                wxLogWarning("%s: cannot hear suspend announcements: %s", "logind", wxString::FromUTF8(error));
            return false;
        }
        TakeLock(report);
        return true;
    }

    // Under busMutex_: the lock and the connection go.
    void Disconnect()
    {
        ReleaseLock();
        if (filter_ && bus_ && bus_->Raw())
            g_dbus_connection_remove_filter(bus_->Raw(), filter_);
        filter_ = 0;
        bus_.reset();
    }

    void Run()
    {
        // Owned by this thread from here on (Connect pushes it again).
        g_main_context_push_thread_default(relay_->context);
        std::unique_lock<std::mutex> guard(relay_->mutex);
        while (!relay_->stop) {
            while (!relay_->stop && !relay_->announcements.empty()) {
                const auto [sender, starting] = relay_->announcements.front();
                relay_->announcements.pop_front();
                guard.unlock();
                Announced(sender, starting);
                guard.lock();
            }
            if (relay_->stop)
                break;
            guard.unlock();
            if (Closed())
                ConnectAgain();
            // Until an announcement, the close of the connection or the end
            // of the watch: a wake-up that comes before the sleep is kept.
            g_main_context_iteration(relay_->context, TRUE);
            guard.lock();
        }
        guard.unlock();
        g_main_context_pop_thread_default(relay_->context);
    }

    bool Closed()
    {
        std::lock_guard<std::mutex> guard(busMutex_);
        return bus_ && bus_->Raw() && g_dbus_connection_is_closed(bus_->Raw());
    }

    // Waits for the pause, or less when the watch is going; true then.
    bool Stopping(std::chrono::milliseconds pause)
    {
        std::unique_lock<std::mutex> guard(relay_->mutex);
        return relay_->wake.wait_for(guard, pause, [this] { return relay_->stop; });
    }

    void ConnectAgain()
    {
        wxLogWarning("%s: the connection to the system bus closed; suspend announcements are not heard until it "
                     "is made again",
                     "logind");
        {
            std::lock_guard<std::mutex> guard(busMutex_);
            Disconnect();
        }
        // The bus comes back before logind does: connected means with the lock.
        for (int attempt = 1; attempt <= kReconnectTries; ++attempt) {
            if (Stopping(kReconnectPause))
                return;
            std::lock_guard<std::mutex> guard(busMutex_);
            if (Connect(false) && lock_ >= 0) {
                wxLogMessage("%s: connected to the system bus again (attempt %d); suspend announcements are heard "
                             "again",
                             "logind", attempt);
                return;
            }
            Disconnect();
        }
        // Announcements heard without a lock are still worth having.
        std::lock_guard<std::mutex> guard(busMutex_);
        if (Connect()) {
            wxLogWarning("%s: connected to the system bus again, without a delay lock", "logind");
            return;
        }
        Disconnect();
        wxLogError("%s: the system bus cannot be reached after %d attempts; suspend announcements are no longer "
                   "heard",
                   "logind", kReconnectTries);
    }

    bool FromLogind(const std::string& sender)
    {
        std::lock_guard<std::mutex> guard(busMutex_);
        if (!bus_)
            return false;
        std::string error;
        bus::Variant owner = bus_->Call(kBusInterface, "/org/freedesktop/DBus", kBusInterface, "GetNameOwner",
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
            std::lock_guard<std::mutex> guard(busMutex_);
            TakeLock();
            return;
        }
        if (ownSuspend_.exchange(false) == false)
            onSuspend_();
        std::lock_guard<std::mutex> guard(busMutex_);
        ReleaseLock();
    }

    // Under busMutex_; a refusal is logged when `report`.
    void TakeLock(bool report = true)
    {
        if (lock_ >= 0 || !bus_)
            return;
        std::string error;
        GUnixFDList* fds = nullptr;
        bus::Variant reply = bus_->Call(kLogind, kManagerPath, kManager, "Inhibit",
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
        if (raw) {
            error = raw->message;
            g_error_free(raw);
        }
        if (lock_ < 0 && report)
            wxLogWarning("%s: no delay lock on sleep, a suspend may come before the run can act: %s", "logind",
                         error.empty() ? wxString("no descriptor") : wxString::FromUTF8(error));
    }

    // Under busMutex_.
    void ReleaseLock()
    {
        if (lock_ >= 0)
            ::close(lock_);
        lock_ = -1;
    }

    std::function<void()> onSuspend_;
    std::shared_ptr<Relay> relay_ = std::make_shared<Relay>();
    std::thread worker_;
    // Guards the connection, its filter and the lock, which the GUI thread
    // touches around its own suspends.
    std::mutex busMutex_;
    std::unique_ptr<bus::Connection> bus_;
    guint filter_ = 0;
    int lock_ = -1;
    std::atomic<bool> ownSuspend_{false};
};

}  // namespace

bool PowerOff(wxString& why)
{
    std::string refusal;
    if (CallPowerMethod("PowerOff", why, &refusal))
        return true;
    if (refusal != kOperationInProgress)
        return false;
    // A suspend that logind holds back for the delay lock blocks every other
    // power method; an irreversible power-off job goes ahead of it, and the
    // suspend that follows cannot replace it.
    bus::Connection bus(G_BUS_TYPE_SYSTEM);
    std::string error;
    if (bus.Call("org.freedesktop.systemd1", "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                 "StartUnit", g_variant_new("(ss)", "poweroff.target", "replace-irreversibly"), error))
        return true;
    why = wxString::Format("cannot start poweroff.target: %s", wxString::FromUTF8(error));
    wxLogError("%s: %s", "logind", why);
    return false;
}

bool Reboot(wxString& why)
{
    return CallPowerMethod("Reboot", why);
}

bool CanPowerOff(wxString& why)
{
    return AskCan("CanPowerOff", why);
}

bool CanReboot(wxString& why)
{
    return AskCan("CanReboot", why);
}

bool Suspend()
{
    for (Watch* watch : Watches())
        watch->ExpectOwnSuspend(true);
    wxString why;
    if (CallPowerMethod("Suspend", why))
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
