/*
 * Takes logind's idle lock and, on the session bus, an inhibit from each desktop service in
 * kSessionServices that has an owner, and gives them up when the objects go. LogindLock keeps the
 * descriptor logind hands back, since the lock lasts while it stays open. IdleInhibitor keeps one
 * cookie per session inhibit and returns each in its destructor. A lock or inhibit that cannot be
 * taken adds a line to problems_ instead of failing the constructor.
 */
#include "platform/IdleInhibitor.h"

#include <gio/gunixfdlist.h>

#include <unistd.h>

namespace platform {

namespace {

// The session manager's flag for "the session must not be marked idle",
// which is what dims, blanks, locks and idle-suspends a GNOME desktop.
constexpr guint32 kInhibitIdle = 8;

}  // namespace

struct IdleInhibitor::SessionService {
    const char* name;
    const char* path;
    const char* interface;
    const char* release;  // the method that ends an inhibit
    const char* label;
    bool withFlags;  // the session manager's form: (app, window, reason, flags)
};

namespace {

// The screen saver form takes (app, reason) and the session manager's adds the flags; the two also
// spell their release method differently (UnInhibit, Uninhibit).
const IdleInhibitor::SessionService kSessionServices[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "UnInhibit",
     "session screen saver inhibit", false},
    {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Uninhibit",
     "session manager idle inhibit", true},
};

}  // namespace

LogindLock::LogindLock(const char* what, const std::string& who, const std::string& why)
{
    bus::Connection system(G_BUS_TYPE_SYSTEM);
    GUnixFDList* fds = nullptr;
    std::string error;
    // logind answers with a handle: an index into the descriptor list that comes back beside the
    // reply, not a descriptor itself.
    bus::Variant reply = system.Call("org.freedesktop.login1", "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager", "Inhibit",
                                     g_variant_new("(ssss)", what, who.c_str(), why.c_str(), "block"), error, &fds);
    gint32 index = -1;
    if (reply && g_variant_is_of_type(reply.get(), G_VARIANT_TYPE("(h)")))
        g_variant_get(reply.get(), "(h)", &index);
    GError* raw = nullptr;
    // GIO hands back a duplicate of the list's descriptor, so the list can be unreferenced below
    // while fd_ stays open.
    if (fds && index >= 0)
        fd_ = g_unix_fd_list_get(fds, index, &raw);
    if (fds)
        g_object_unref(fds);
    if (raw) {
        error = raw->message;
        g_error_free(raw);
    }
    // A failed call, a reply of another type and a bad index all end here, with error possibly
    // empty, hence "no descriptor".
    if (fd_ < 0)
        problem_ = std::string("logind gives no ") + what + " lock: " + (error.empty() ? "no descriptor" : error);
}

LogindLock::~LogindLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

IdleInhibitor::IdleInhibitor(const std::string& who, const std::string& why)
    : idle_("idle", who, why), session_(G_BUS_TYPE_SESSION)
{
    if (!idle_.IsHeld())
        problems_.push_back(idle_.Problem());
    InhibitSession(who, why);
}

IdleInhibitor::~IdleInhibitor()
{
    // Runs before the members go, so session_ is still open to release each cookie; idle_,
    // declared first, is destroyed last.
    for (const SessionInhibit& inhibit : taken_) {
        std::string ignored;
        const SessionService& service = *inhibit.service;
        session_.Call(service.name, service.path, service.interface, service.release,
                      g_variant_new("(u)", inhibit.cookie), ignored);
    }
}

void IdleInhibitor::InhibitSession(const std::string& who, const std::string& why)
{
    if (!session_.IsOpen())
        return;  // no desktop session: nothing there to inhibit
    for (const SessionService& service : kSessionServices) {
        // A service with no owner is absent rather than refusing, so it adds no problem line.
        if (!session_.HasOwner(service.name))
            continue;
        GVariant* arguments = service.withFlags
                                  ? g_variant_new("(susu)", who.c_str(), 0u, why.c_str(), kInhibitIdle)
                                  : g_variant_new("(ss)", who.c_str(), why.c_str());
        std::string error;
        bus::Variant reply = session_.Call(service.name, service.path, service.interface, "Inhibit", arguments, error);
        if (!reply || !g_variant_is_of_type(reply.get(), G_VARIANT_TYPE("(u)"))) {
            problems_.push_back(std::string(service.name) + " refuses the inhibit: " +
                                (error.empty() ? "unexpected answer" : error));
            continue;
        }
        guint32 cookie = 0;
        g_variant_get(reply.get(), "(u)", &cookie);
        taken_.push_back({&service, cookie});
    }
}

std::string IdleInhibitor::Held() const
{
    std::string held = idle_.IsHeld() ? "logind idle lock" : "";
    for (const SessionInhibit& inhibit : taken_)
        held += (held.empty() ? "" : " + ") + std::string(inhibit.service->label);
    return held;
}

}  // namespace platform
