#include "app/AppImages.h"

#include "core/ui/IconResources.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>

wxBitmap LoadOptionalBitmap(const wxString& path)
{
    if (!wxFileName::FileExists(path)) {
        wxLogVerbose("Image %s is not installed", path);
        return wxBitmap();
    }
    EnsurePictureHandlers();
    wxLogNull quiet;  // an unreadable image is drawn as missing, not reported in a dialog
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY))
        return wxBitmap();
    return wxBitmap(image);
}

wxBitmap PictureOrStandIn(const wxString& path, const wxSize& size, const wxString& label, int kind)
{
    const wxBitmap picture = LoadOptionalBitmap(path);
    if (picture.IsOk())
        return picture;
    static const wxColour fills[] = {wxColour(34, 74, 120), wxColour(52, 104, 160), wxColour(224, 122, 32),
                                     wxColour(160, 164, 170)};
    wxBitmap standIn(size);
    wxMemoryDC dc(standIn);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    // kind & 3 keeps the index within the four fills, so kind 5 picks fills[1].
    dc.SetBrush(wxBrush(fills[kind & 3]));
    dc.DrawRoundedRectangle(wxRect(size), 6);
    dc.SetTextForeground(*wxWHITE);
    // The font is a fifth of the height, held to 9..28 points: 443 pixels high gives 88, lowered
    // to 28; 40 pixels high gives 8, raised to 9.
    dc.SetFont(wxFont(wxFontInfo(std::clamp(size.GetHeight() / 5, 9, 28)).Bold()));
    dc.DrawLabel(label, wxRect(size), wxALIGN_CENTER);
    // Releases the bitmap from the DC before it is returned.
    dc.SelectObject(wxNullBitmap);
    return standIn;
}
