#include "app/AppImages.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

wxBitmap LoadOptionalBitmap(const wxString& path)
{
    if (!wxFileName::FileExists(path)) {
        wxLogVerbose("Image %s is not installed", path);
        return wxBitmap();
    }
    wxLogNull quiet;  // an unreadable image is drawn as missing, not reported in a dialog
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY))
        return wxBitmap();
    return wxBitmap(image);
}
