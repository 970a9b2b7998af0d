/*
 * Measures on a 1×1 memory bitmap, whose canvas takes the font at once; the multi-line extent
 * spans every line of the text.
 */
#include "core/ui/TextExtent.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

wxSize TextExtent(const wxFont& font, const wxString& text)
{
    wxBitmap canvas(1, 1);
    wxMemoryDC dc(canvas);
    dc.SetFont(font);
    return dc.GetMultiLineTextExtent(text);
}
