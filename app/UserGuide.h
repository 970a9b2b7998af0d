#pragma once
// Opening the user guide of the UI language in the desktop's web browser
// (xdg-open). Whenever the guide does not open, a box says why: the guide is
// not installed, the opener is missing, or the opener found nothing to show
// the guide with. The opener's end is awaited without holding the window.

class wxWindow;

namespace userguide {

// Opens the guide; the boxes that tell why it did not open have `parent`
// as their parent while it exists.
void Open(wxWindow* parent);

}  // namespace userguide
