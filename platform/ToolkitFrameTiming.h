#pragma once
// The toolkit's X11 backend keeps each top-level window in step with a
// compositing window manager: before and after every paint it asks whether
// the window manager supports frame timing, and where none runs, the X server
// is asked anew at most every 15 seconds. A window that repaints now and then
// while the runner only waits (the heads-up display's gauge) would make each
// such repaint a round trip to the X server and a wake-up; it needs no frame
// timing, as nothing on it moves smoothly.

namespace platform {

// Turns the frame timing off for the realised top-level window whose native
// handle (the toolkit's widget) is `nativeWindow`. Does nothing for a window
// not yet realised or not on an X11 display.
void StopFrameTiming(void* nativeWindow);

}  // namespace platform
