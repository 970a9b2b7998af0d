/*
 * Captures the display's root window as RGB through CaptureX11Screen and encodes it as JPEG at
 * kQuality.
 */
#include "platform/X11ScreenCapture.h"

#include "platform/JpegEncoder.h"
#include "platform/X11Session.h"

namespace platform {

bool X11ScreenCapture::Capture(ScreenImage& image, wxString& error)
{
    // Reset first, so a failed capture leaves no earlier image behind.
    image = ScreenImage();
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    if (!CaptureX11Screen(display_, width, height, rgb, error))
        return false;
    if (!EncodeJpeg(rgb.data(), width, height, kQuality, image.jpeg, error))
        return false;
    image.width = width;
    image.height = height;
    return true;
}

}  // namespace platform
