/*
 * Decodes the JPEG in a bitmap document and writes it atomically to a file.
 */
#include "controller/ScreenCaptureFile.h"

#include "core/Xml2Document.h"
#include "platform/AtomicFile.h"

#include <wx/log.h>

namespace screencapture {

bool Save(std::string_view document, const wxString& path)
{
    JpegImage image;
    {
        Xml2Document outline;
        if (!outline.ImageFromUtf8(document, image))
            return false;
    }
    platform::AtomicFile file(path);
    if (file.IsOpen() && file.Write(image.jpeg.data(), image.jpeg.size()) && file.Commit())
        return true;
    wxLogWarning("%s: %s", "screencapture::Save", file.Error());
    return false;
}

}  // namespace screencapture
