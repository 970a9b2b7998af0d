/*
 * Maps an icon resource name to a PNG under the expanded installation folder and loads it through
 * wxImage into a wxIcon. A missing or unreadable file gives an invalid icon plus a verbose log
 * line, so callers test IsOk before using it.
 */
#include "core/ui/IconResources.h"

#include "core/Utils.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toplevel.h>

const char* const kProductIconName = "VANTREO_ICON";
const char* const kRunningIconName = "VANTREO_RUN_ICON";

void EnsurePictureHandlers()
{
    // Each handler is looked up first, so repeated calls never register a second reader of the
    // same type.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

wxString IconResourcePath(const wxString& name)
{
    // Example: the name "X" maps to the expanded folder followed by "Images/icons/X.png".
    return ExpandEnvVars("%BENCHMARK_DIR%/Images/icons/") + name + ".png";
}

wxIcon LoadIconResource(const wxString& name)
{
    EnsurePictureHandlers();
    const wxString path = IconResourcePath(name);
    wxImage image;
    if (wxFileName::FileExists(path)) {
        // wxLogNull silences the loader's error messages only for this scope.
        wxLogNull quiet;  // a broken icon file leaves the window without an icon, without a box
        image.LoadFile(path, wxBITMAP_TYPE_PNG);
    }
    if (!image.IsOk()) {
        wxLogVerbose("Icon %s is not installed", path);
        return wxIcon();
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

void SetProductIcon(wxTopLevelWindow& window)
{
    const wxIcon icon = LoadIconResource(kProductIconName);
    if (icon.IsOk())
        window.SetIcon(icon);
}
