#include "platform/ToolkitFrameTiming.h"

#include <dlfcn.h>
#include <glib-object.h>

namespace platform {

namespace {

// The toolkit's functions are looked up in the running program rather than
// linked: only the programs with windows load the toolkit, and of its display
// backends only the X11 one has this timing.
template <typename Function>
Function Lookup(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void StopFrameTiming(void* nativeWindow)
{
    using GetWindow = void* (*)(void*);
    using GetType = GType (*)();
    using SetFrameSync = void (*)(void*, gboolean);
    static const auto getWindow = Lookup<GetWindow>("gtk_widget_get_window");
    static const auto x11WindowType = Lookup<GetType>("gdk_x11_window_get_type");
    static const auto setFrameSync = Lookup<SetFrameSync>("gdk_x11_window_set_frame_sync_enabled");
    if (!nativeWindow || !getWindow || !x11WindowType || !setFrameSync)
        return;
    void* window = getWindow(nativeWindow);
    // A window of another display backend has no such timing to stop.
    if (window && G_TYPE_CHECK_INSTANCE_TYPE(window, x11WindowType()))
        setFrameSync(window, FALSE);
}

}  // namespace platform
